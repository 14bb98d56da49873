/*
 * Tests the security sample and the dialog that shows it. SecuritySampleKeys holds four 8-byte
 * keys that must equal fixed CP932 texts. SecuritySample takes the start of a CP932 line and
 * scrambles it with three ShuffleBytes passes and FileBlockCipher under the caller's key. One test
 * undoes those steps in reverse to get back the zero-padded excerpt. The other fills a
 * MessageBuffer and checks that the dialog shows the newest line, cut to SecurityExcerptBytes,
 * beside that line's sample.
 */
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <ctype.h>
#include <string>

#include "cipher/cipher_bytes.h"
#include "cipher/shuffle.h"
#include "net/message_buffer.h"
#include "store/cp932.h"
#include "ui/qt_text.h"
#include "ui/security_information_dialog.h"
#include "ui/security_sample.h"
#include "ui_test_support.h"

using namespace orvel;
using namespace orvel::ui;
using namespace orvel::test;

namespace {

// Used as the user's own key: eight ASCII bytes, so it can also be read as text.
const Key OwnKey{'k', '3', 'y', '!', 'k', '3', 'y', '!'};

std::string AsText(const Key& key) { return std::string(key.begin(), key.end()); }

// Applies a C character test such as isdigit to each key byte and counts the bytes for which it
// returns non-zero.
template <typename Test>
long Count(const Key& key, Test test) {
    return std::count_if(key.begin(), key.end(), [test](std::uint8_t b) { return test(b) != 0; });
}

}  // namespace

class SecurityInformationTest : public QObject {
    Q_OBJECT
private slots:
    void sampleKeysAreTheirTexts();
    void sampleUndoesToTheExcerpt_data();
    void sampleUndoesToTheExcerpt();
    void dialogShowsTheNewestLine_data();
    void dialogShowsTheNewestLine();
};

void SecurityInformationTest::sampleKeysAreTheirTexts() {
    const char* texts[] = {"40718352", "暗号見本", "例a3鍵Qw", "mqZbTrwe"};
    for (std::size_t i = 0; i < SecuritySampleKeys.size(); ++i)
        QCOMPARE(AsText(SecuritySampleKeys[i]), Cp932Text(texts[i]));
    // These checks pin each key's makeup: all digits; four double-byte characters; single- and
    // double-byte characters giving five to seven characters in all; all letters.
    QCOMPARE(Count(SecuritySampleKeys[0], ::isdigit), 8L);
    QCOMPARE(FromCp932(AsText(SecuritySampleKeys[1])).size(), 4);  // 8 bytes, 4 characters
    const qsizetype mixed = FromCp932(AsText(SecuritySampleKeys[2])).size();
    QVERIFY(mixed > 4 && mixed < 8);
    QCOMPARE(Count(SecuritySampleKeys[3], ::isalpha), 8L);
}

void SecurityInformationTest::sampleUndoesToTheExcerpt_data() {
    QTest::addColumn<QString>("line");
    // The rows cover a line shorter than the excerpt, which gets padded, one of exactly 30 bytes,
    // and a longer one that gets cut.
    QTest::newRow("short") << "太郎 > やあ";
    QTest::newRow("30 bytes exactly") << "123456789012345678901234567890";
    QTest::newRow("longer: cut at 30") << "花子 > きょうは少し遅れて行きますね、ごめんなさい";
}

// Running the steps backwards with the same keys gives back the zero-padded excerpt: the
// sample uses the three shuffles and the block cipher in that order, with the own key.
void SecurityInformationTest::sampleUndoesToTheExcerpt() {
    QFETCH(QString, line);
    const std::string bytes = Cp932Text(line.toStdString());
    const std::string sample = SecuritySample(bytes, OwnKey);
    QCOMPARE(sample.size(), SecurityExcerptBytes);  // these lines hold no byte that turns into zero

    // The block cipher is given the whole array with a length of SecurityExcerptBytes, while the
    // shuffles see only the first SecurityExcerptBytes bytes through thirty.
    std::array<std::uint8_t, SecurityExcerptBytes + 1> undone{};
    std::copy(sample.begin(), sample.end(), undone.begin());
    const std::span<std::uint8_t> thirty(undone.data(), SecurityExcerptBytes);
    FileBlockCipher(undone, int(SecurityExcerptBytes), OwnKey, SecuritySampleKeys[3]);
    // The undo runs in reverse order: the cipher first, then the third, second and first shuffles.
    // Each pass runs in the direction that inverts the sample's pass.
    ShuffleBytes(thirty, SecuritySampleKeys[2], ShuffleDirection::Backward);
    ShuffleBytes(thirty, SecuritySampleKeys[1], ShuffleDirection::Forward);
    ShuffleBytes(thirty, SecuritySampleKeys[0], ShuffleDirection::Backward);

    // The expected bytes are the line's first SecurityExcerptBytes bytes, zero-padded when the
    // line is shorter. For the short row, its few bytes are followed by zeros up to the full
    // length.
    std::string expected = bytes.substr(0, SecurityExcerptBytes);
    expected.resize(SecurityExcerptBytes, '\0');
    QCOMPARE(std::string(thirty.begin(), thirty.end()), expected);
}

void SecurityInformationTest::dialogShowsTheNewestLine_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("excerpt");
    // An empty buffer gives an empty excerpt and sample; otherwise only the last appended line
    // counts.
    QTest::newRow("empty buffer") << QStringList{} << "";
    QTest::newRow("newest of 10 bytes") << QStringList{"older line", "0123456789"} << "0123456789";
    QTest::newRow("newest cut at 30 bytes") << QStringList{"太郎> あいうえおかきくけこさしすせそ"}
                                            << "太郎> あいうえおかきくけこさし";
    // The name takes 4 bytes and " > " 3, so eleven kana (22 bytes) reach 29. Byte 30 is half of
    // the next kana, and the decoder shows that lone byte as U+FFFD.
    QTest::newRow("cut inside a character") << QStringList{"太郎 > あいうえおかきくけこさしすせ"}
                                            << "太郎 > あいうえおかきくけこさ\uFFFD";
}

void SecurityInformationTest::dialogShowsTheNewestLine() {
    QFETCH(QStringList, lines);
    QFETCH(QString, excerpt);
    MessageBuffer messages;
    for (const QString& line : lines) messages.Append(Cp932Text(line.toStdString()));
    SecurityInformationDialog dialog(messages, OwnKey);
    QCOMPARE(Find<QLabel>(&dialog, "titleLabel")->text(), QStringLiteral("(Mirak式)動的生成鍵暗号化・認証方式　Ver.1.1"));
    QCOMPARE(Find<QLineEdit>(&dialog, "excerptEdit")->text(), excerpt);
    const QString sample = Find<QLineEdit>(&dialog, "sampleEdit")->text();
    if (lines.isEmpty()) {
        QCOMPARE(sample, QString());
        return;
    }
    // The sample must equal SecuritySample of the newest line with the own key, decoded from
    // CP932. It must also differ from the excerpt, so the plain text is not shown twice.
    QCOMPARE(sample, FromCp932(SecuritySample(Cp932Text(lines.last().toStdString()), OwnKey)));
    QVERIFY(sample != excerpt);
}

QTEST_MAIN(SecurityInformationTest)
#include "security_information_test.moc"

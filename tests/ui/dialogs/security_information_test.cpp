/*
 * Checks the security information dialog built from a MessageBuffer and an own key: its fixed
 * title, an excerpt of the newest buffered line, and a sample computed from that line by
 * app::SecuritySample with the same key. Each data row appends its lines to the buffer as CP932
 * before the dialog is made.
 */
#include <QLabel>
#include <QTest>
#include <string>

#include "net/message_buffer.h"
#include "store/cp932.h"
#include "ui/widgets/qt_text.h"
#include "ui/dialogs/security_information_dialog.h"
#include "app/security_sample.h"
#include "ui_test_support.h"

using namespace orvel;
using namespace orvel::ui;
using namespace orvel::test;

namespace {

// Fixed 8-byte key given both to the dialog and to SecuritySample, so the test can compute the
// expected sample itself.
const Key OwnKey{'k', '3', 'y', '!', 'k', '3', 'y', '!'};

}  // namespace

class SecurityInformationTest : public QObject {
    Q_OBJECT
private slots:
    void dialogShowsTheNewestLine_data();
    void dialogShowsTheNewestLine();
};

// The excerpt keeps the newest line's first 30 bytes. Two kanji, '>' and a space take 6 bytes,
// leaving 24 for 12 kana; with an extra space the prefix is 7 bytes, so 11 kana fill 22 and the
// last byte starts a cut character, shown as U+FFFD.
void SecurityInformationTest::dialogShowsTheNewestLine_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("excerpt");
    QTest::newRow("empty buffer") << QStringList{} << "";
    QTest::newRow("newest of 10 bytes") << QStringList{"older line", "0123456789"} << "0123456789";
    QTest::newRow("newest cut at 30 bytes") << QStringList{"太郎> あいうえおかきくけこさしすせそ"}
                                            << "太郎> あいうえおかきくけこさし";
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
    // With nothing buffered both boxes stay empty.
    if (lines.isEmpty()) {
        QCOMPARE(sample, QString());
        return;
    }
    QCOMPARE(sample, FromCp932(app::SecuritySample(Cp932Text(lines.last().toStdString()), OwnKey)));
    // The sample is shown differently from the plain excerpt.
    QVERIFY(sample != excerpt);
}

QTEST_MAIN(SecurityInformationTest)
#include "security_information_test.moc"

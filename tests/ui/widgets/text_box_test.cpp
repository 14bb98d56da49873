/*
 * Tests Cp932LineEdit's limit, counted in CP932 bytes: full-width characters take two bytes,
 * half-width ones and half-width katakana one. An insertion that would pass the limit, or that
 * holds a character CP932 cannot encode, is refused whole and emits refused with a reason. This
 * holds for insert, typing, paste, input method commit and raw key text. Stored bytes survive
 * setCp932 and cp932 unchanged. Ipv4Edit reads partial text as a whole address and filters
 * keystrokes to octets.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>

#include "store/cp932.h"
#include "ui/widgets/cp932_line_edit.h"
#include "ui/widgets/ipv4_edit.h"

using orvel::Cp932Text;
using orvel::ui::Cp932LineEdit;
using orvel::ui::Ipv4Edit;

class TextBoxTest : public QObject {
    Q_OBJECT
private slots:
    void insertionCountsCp932Bytes_data();
    void insertionCountsCp932Bytes();
    void everyInputPathIsChecked_data();
    void everyInputPathIsChecked();
    void refusalNotesSayWhy();
    void storedBytesComeBackUnchanged();
    void inputMethodsStayEnabled();
    void addressReadsAsWholeAddress_data();
    void addressReadsAsWholeAddress();
    void addressBoxTakesOnlyOctets();
};

void TextBoxTest::insertionCountsCp932Bytes_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("after");
    // The box holds 8 bytes.
    QTest::newRow("8 half-width") << "" << "abcdefgh" << "abcdefgh";
    // A ninth byte is refused, leaving the text as it was.
    QTest::newRow("9th byte") << "abcdefgh" << "i" << "abcdefgh";
    QTest::newRow("4 full-width") << "あいう" << "え" << "あいうえ";
    // Seven bytes plus a two-byte character make 9, over 8, so the character is refused.
    QTest::newRow("full-width over") << "abcdefg" << "あ" << "abcdefg";
    QTest::newRow("half-width katakana is 1 byte") << "" << "ｱｲｳｴｵｶｷｸ" << "ｱｲｳｴｵｶｷｸ";
    // The emoji has no CP932 form, so all of "b😀" is refused, including the "b".
    QTest::newRow("emoji") << "a" << "b😀" << "a";
    QTest::newRow("character outside cp932") << "" << "한" << "";
}

void TextBoxTest::insertionCountsCp932Bytes() {
    QFETCH(QString, before);
    QFETCH(QString, inserted);
    QFETCH(QString, after);
    Cp932LineEdit box(8);
    box.insert(before);
    QSignalSpy refused(&box, &Cp932LineEdit::refused);
    box.insert(inserted);
    QCOMPARE(box.text(), after);
    // refused fires exactly once whenever the insertion did not land whole.
    QCOMPARE(refused.count(), before + inserted == after ? 0 : 1);
    QCOMPARE(box.cp932(), Cp932Text(after.toStdString()));
}

// InputPath picks how Bring delivers text. Q_DECLARE_METATYPE lets it serve as a test data column.
enum class InputPath { Typing, Paste, InputMethod, KeyText };
Q_DECLARE_METATYPE(InputPath)

namespace {

void Bring(Cp932LineEdit& box, InputPath path, const QString& text) {
    switch (path) {
        case InputPath::Typing: QTest::keyClicks(&box, text); return;
        case InputPath::Paste:
            QGuiApplication::clipboard()->setText(text);
            box.paste();
            return;
        case InputPath::InputMethod: {
            // The text is sent first as preedit and then as a commit string, as an input method
            // would deliver it.
            QInputMethodEvent composing(text, {});
            QCoreApplication::sendEvent(&box, &composing);
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(&box, &commit);
            return;
        }
        case InputPath::KeyText: {
            // This key event has key code 0 and carries only text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
            QCoreApplication::sendEvent(&box, &press);
            return;
        }
    }
}

}  // namespace

void TextBoxTest::everyInputPathIsChecked_data() {
    QTest::addColumn<InputPath>("path");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The box holds 6 bytes; the second text is refused whole, never cut.
    QTest::newRow("typing") << InputPath::Typing << "abcdef" << "x";
    // 日本語 fills all six bytes, so です is refused.
    QTest::newRow("paste over the limit") << InputPath::Paste << "日本語" << "です";
    // Even though "c" alone would fit, "c😀" is refused whole.
    QTest::newRow("paste an emoji") << InputPath::Paste << "ab" << "c😀";
    QTest::newRow("input method commit") << InputPath::InputMethod << "日本語" << "です";
    QTest::newRow("emoji key") << InputPath::KeyText << "abc" << "😀";
}

void TextBoxTest::everyInputPathIsChecked() {
    QFETCH(InputPath, path);
    QFETCH(QString, first);
    QFETCH(QString, second);
    Cp932LineEdit box(6);
    QSignalSpy refused(&box, &Cp932LineEdit::refused);
    Bring(box, path, first);
    QCOMPARE(box.text(), first);
    QCOMPARE(refused.count(), 0);
    Bring(box, path, second);
    QCOMPARE(box.text(), first);
    QCOMPARE(refused.count(), 1);
}

void TextBoxTest::refusalNotesSayWhy() {
    Cp932LineEdit box(40);
    QSignalSpy refused(&box, &Cp932LineEdit::refused);
    box.insert("名前😀");
    box.insert(QString(41, 'a'));
    QCOMPARE(refused.count(), 2);
    // The first refusal names the offending character. The second gives the limit as 40 half-width
    // or 20 full-width characters.
    QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("「😀」はこの欄に入力できない文字です。"));
    QCOMPARE(refused.at(1).at(0).toString(), QStringLiteral("この欄には半角40字（全角20字）まで入力できます。"));
}

// A key cut in the middle of a double-byte character must survive being shown and read back.
void TextBoxTest::storedBytesComeBackUnchanged() {
    // Seven ASCII bytes followed by one lone lead byte with nothing after it.
    const std::string cut = "abcdefg\x82";
    Cp932LineEdit box(20);
    box.setCp932(cut);
    QCOMPARE(box.cp932(), cut);
    QSignalSpy refused(&box, &Cp932LineEdit::refused);
    box.insert("x");  // the broken character shows as U+FFFD, which cannot be stored
    // The insert is refused and the original bytes, broken character included, come back
    // unchanged.
    QCOMPARE(refused.count(), 1);
    QCOMPARE(box.cp932(), cut);
    // Once valid text is set, insertions work again and append normally.
    box.setCp932(Cp932Text("鍵です"));
    box.insert("x");
    QCOMPARE(box.cp932(), Cp932Text("鍵ですx"));
}

void TextBoxTest::inputMethodsStayEnabled() {
    Cp932LineEdit box(10);
    // The input method attribute must stay on, or full-width text could not be composed.
    QVERIFY(box.testAttribute(Qt::WA_InputMethodEnabled));
}

void TextBoxTest::addressReadsAsWholeAddress_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("address");
    QTest::newRow("whole") << "192.168.1.5" << "192.168.1.5";
    // Empty text reads as 0.0.0.0. Missing or blank octets read as 0.
    QTest::newRow("empty") << "" << "0.0.0.0";
    QTest::newRow("short") << "192.168.1" << "192.168.1.0";
    QTest::newRow("blank octet") << "10..0.1" << "10.0.0.1";
}

void TextBoxTest::addressReadsAsWholeAddress() {
    QFETCH(QString, shown);
    QFETCH(QString, address);
    Ipv4Edit box;
    box.setAddress(shown.toStdString());
    QCOMPARE(QString::fromStdString(box.address()), address);
}

void TextBoxTest::addressBoxTakesOnlyOctets() {
    Ipv4Edit box;
    QTest::keyClicks(&box, "300.1a.2.255.7");
    QCOMPARE(box.text(), QStringLiteral("30.1.2.255"));
}

QTEST_MAIN(TextBoxTest)
#include "text_box_test.moc"

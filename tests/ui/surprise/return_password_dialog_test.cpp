/*
 * Drives ReturnPasswordDialog the way a user would: typing into its password line edit and
 * pressing OK. Only text equal to the stored password accepts and closes the dialog. Any other
 * text leaves it open and raises one error box through the injected function. Escape and the close
 * box reject the dialog without any box. BoxRecorder takes the place of the message box, so each
 * request and its parent can be checked without a real modal box.
 */
#include <QPushButton>
#include <QTest>

#include "store/cp932.h"
#include "ui/surprise/return_password_dialog.h"
#include "ui_test_support.h"

using namespace orvel;
using namespace orvel::ui;
using namespace orvel::test;

class ReturnPasswordDialogTest : public QObject {
    Q_OBJECT
private slots:
    void onlyTheStoredPasswordLetsBack_data();
    void onlyTheStoredPasswordLetsBack();
    void escapeOrClosingStaysHidden_data();
    void escapeOrClosingStaysHidden();
};

void ReturnPasswordDialogTest::onlyTheStoredPasswordLetsBack_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("right");
    QTest::newRow("the same") << "abc123" << "abc123" << true;
    // Full-width text must match too, which checks that the typed text and the stored CP932 bytes
    // are compared in the same encoding.
    QTest::newRow("full-width, the same") << "ひみつ" << "ひみつ" << true;
    // The comparison is exact: case, a prefix, an extension and an empty entry all fail.
    QTest::newRow("case differs") << "Secret" << "secret" << false;
    QTest::newRow("too short") << "abcdef" << "abcde" << false;
    QTest::newRow("longer than what is stored") << "abcdef" << "abcdefgh" << false;
    QTest::newRow("nothing typed") << "abc" << "" << false;
}

void ReturnPasswordDialogTest::onlyTheStoredPasswordLetsBack() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, right);
    BoxRecorder boxes;
    // The stored password goes in as CP932 bytes from Cp932Text, the form the settings hold.
    ReturnPasswordDialog dialog(Cp932Text(stored.toStdString()), boxes.function());
    dialog.show();
    auto* box = Find<QLineEdit>(&dialog, "passwordEdit");
    // Password echo mode masks the typed characters on screen.
    QCOMPARE(box->echoMode(), QLineEdit::Password);
    // TypeEach is used because some rows are full-width text, which QTest::keyClicks cannot type.
    TypeEach(box, typed);
    Press(&dialog, QDialogButtonBox::Ok);
    if (right) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QVERIFY(boxes.requests.empty());
        return;
    }
    QVERIFY(dialog.isVisible());
    // A wrong password gives exactly one box, parented to the dialog so it appears over it.
    QCOMPARE(boxes.requests.size(), std::size_t{1});
    QCOMPARE(boxes.lastText(), QStringLiteral("パスワードが違います。"));
    QCOMPARE(boxes.requests[0].caption, QStringLiteral("パスワード入力エラー"));
    QCOMPARE(boxes.parents[0], &dialog);

    // Another try with the right one.
    box->clear();
    // A second attempt in the same dialog must still work. The box count stays at 1, so a right
    // password shows no box.
    TypeEach(box, stored);
    Press(&dialog, QDialogButtonBox::Ok);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(boxes.requests.size(), std::size_t{1});
}

void ReturnPasswordDialogTest::escapeOrClosingStaysHidden_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("escape") << true;
    QTest::newRow("close box") << false;
}

void ReturnPasswordDialogTest::escapeOrClosingStaysHidden() {
    QFETCH(bool, escape);
    BoxRecorder boxes;
    ReturnPasswordDialog dialog("pw", boxes.function());
    // OK is the only push button. Escape and closing are therefore the only ways out without the
    // password.
    QCOMPARE(dialog.findChildren<QPushButton*>().size(), 1);  // OK alone, no Cancel
    dialog.show();
    TypeEach(Find<QLineEdit>(&dialog, "passwordEdit"), "pw");
    if (escape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();
    QVERIFY(!dialog.isVisible());
    // The right password was typed but never confirmed. Both ways out must still end Rejected,
    // with no box.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(boxes.requests.empty());
}

QTEST_MAIN(ReturnPasswordDialogTest)
#include "return_password_dialog_test.moc"

/*
 * Drives the two startup dialogs with Qt Test data-driven slots. The password prompt accepts only
 * an exact match of the stored CP932 text, and it reports a wrong entry through an injected
 * BoxRecorder instead of a real message box. The mode chooser closes with a Mode and a dialog
 * result for each button. The shared test helpers Find, TypeEach, Press and Click reach widgets by
 * object name, so the names used here must match the dialogs. Qt Test runs each _data slot first
 * to build the rows that the matching slot then fetches.
 */
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ui_test_support.h"
#include "store/cp932.h"
#include "ui/dialogs/mode_selection_dialog.h"
#include "ui/dialogs/startup_password_dialog.h"

using namespace orvel;
using namespace orvel::ui;
using namespace orvel::test;

using Mode = ModeSelectionDialog::Mode;
// Registers Mode as a metatype so it can be a QTest column and pass through QFETCH in
// modeButtonsReportTheChoice.
Q_DECLARE_METATYPE(ModeSelectionDialog::Mode)

class StartupDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void passwordMustMatchExactly_data();
    void passwordMustMatchExactly();
    void passwordCancelQuitsQuietly();
    void passwordPromptTakesTenBytes();

    void modeButtonsReportTheChoice_data();
    void modeButtonsReportTheChoice();
    void propertiesLeavesTheDialogOpen();
};

// Rows cover exact ASCII and full-width matches, then case, prefix and extension mismatches: any
// difference must be refused.
void StartupDialogsTest::passwordMustMatchExactly_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("same") << "pass1234" << "pass1234" << true;
    QTest::newRow("full-width") << "合言葉" << "合言葉" << true;
    QTest::newRow("other case") << "pass" << "PASS" << false;
    QTest::newRow("prefix") << "pass" << "pas" << false;
    QTest::newRow("longer") << "pass" << "passw" << false;
}

void StartupDialogsTest::passwordMustMatchExactly() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, goesOn);
    test::BoxRecorder boxes;
    // The stored password reaches the dialog as CP932 bytes, while the typed one goes in through
    // the line edit, so the full-width row checks that the dialog compares across that encoding.
    StartupPasswordDialog dialog(Cp932Text(stored.toStdString()), boxes.function());
    TypeEach(Find<QLineEdit>(&dialog, "passwordEdit"), typed);
    Press(&dialog, QDialogButtonBox::Ok);
    QCOMPARE(dialog.result() == QDialog::Accepted, goesOn);
    // A right password must show no box. A wrong one must show exactly one box, with the fixed
    // text and caption checked below.
    if (goesOn) {
        QVERIFY(boxes.requests.empty());
        return;
    }
    QCOMPARE(boxes.requests.size(), std::size_t{1});
    QCOMPARE(boxes.lastText(), QStringLiteral("パスワードが違います。終了します。"));
    QCOMPARE(boxes.requests[0].caption, QStringLiteral("起動時エラー"));
}

// Cancel must reject with a single finished signal and no error box, unlike a wrong password.
void StartupDialogsTest::passwordCancelQuitsQuietly() {
    test::BoxRecorder boxes;
    StartupPasswordDialog dialog("pass", boxes.function());
    QSignalSpy finished(&dialog, &QDialog::finished);
    Press(&dialog, QDialogButtonBox::Cancel);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(boxes.requests.empty());
}

void StartupDialogsTest::passwordPromptTakesTenBytes() {
    StartupPasswordDialog dialog("pass");
    auto* box = Find<QLineEdit>(&dialog, "passwordEdit");
    QCOMPARE(box->echoMode(), QLineEdit::Password);
    // Twelve characters are typed but only the first ten remain, so the edit keeps a ten-character
    // limit, and ten ASCII characters are ten bytes.
    QTest::keyClicks(box, "0123456789ab");
    QCOMPARE(box->text(), QStringLiteral("0123456789"));
}

void StartupDialogsTest::modeButtonsReportTheChoice_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("result");
    QTest::newRow("server") << "serverButton" << Mode::Server << int(QDialog::Accepted);
    QTest::newRow("client") << "clientButton" << Mode::Client << int(QDialog::Accepted);
    QTest::newRow("cancel") << "cancelButton" << Mode::Cancelled << int(QDialog::Rejected);
    // An empty button name makes the test press Escape instead of clicking, and Escape must end
    // like Cancel.
    QTest::newRow("escape") << "" << Mode::Cancelled << int(QDialog::Rejected);
}

void StartupDialogsTest::modeButtonsReportTheChoice() {
    QFETCH(QString, button);
    QFETCH(Mode, mode);
    QFETCH(int, result);
    ModeSelectionDialog dialog;
    dialog.show();
    if (button.isEmpty()) QTest::keyClick(&dialog, Qt::Key_Escape);
    else Click(&dialog, button);
    // Every choice, Escape included, must hide the dialog.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.mode(), mode);
    QCOMPARE(dialog.result(), result);
}

// Properties emits propertiesRequested once, while the dialog stays shown and its mode stays
// Cancelled, so it is not a final answer.
void StartupDialogsTest::propertiesLeavesTheDialogOpen() {
    ModeSelectionDialog dialog;
    dialog.show();
    QSignalSpy asked(&dialog, &ModeSelectionDialog::propertiesRequested);
    Click(&dialog, "propertiesButton");
    QCOMPARE(asked.count(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.mode(), Mode::Cancelled);
}

QTEST_MAIN(StartupDialogsTest)
#include "startup_dialogs_test.moc"

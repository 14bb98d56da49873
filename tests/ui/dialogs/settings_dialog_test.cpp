/*
 * Tests the first-run dialog and the main settings dialog against a SettingsRecord. FirstRunDialog
 * tests build a fresh record and check the key length rule and the defaults written on OK.
 * SettingsDialog tests go through openSettings(), which passes the fixture record, the connectTo_
 * string, a counting save callback and the BoxRecorder's function. The checks cover the order of
 * validation on OK, the full record written on OK, check boxes that write at once, Cancel, save
 * failure and input limits, starting from the record init() builds with a name, an 8-byte key, 6
 * clients, 10 signal minutes and server 10.0.0.1.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "bytes.h"
#include "ui_test_support.h"
#include "store/cp932.h"
#include "ui/widgets/cp932_line_edit.h"
#include "ui/dialogs/first_run_dialog.h"
#include "ui/widgets/ipv4_edit.h"
#include "ui/dialogs/settings_dialog.h"

using namespace orvel;
using namespace orvel::ui;
using namespace orvel::test;

class SettingsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void firstRunNeedsAnEightByteKey_data();
    void firstRunNeedsAnEightByteKey();
    void firstRunFillsTheNewRecord_data();
    void firstRunFillsTheNewRecord();
    void firstRunCancelAsksToQuit();

    void okChecksInOrder_data();
    void okChecksInOrder();
    void okStoresEveryField();
    void openingFillsDefaultMessages();
    void immediateBoxesWriteAtOnce_data();
    void immediateBoxesWriteAtOnce();
    void cancelStoresNothing();
    void resetPutsTheAnyAddress();
    void saveFailureIsShownAndTheDialogCloses();
    void startupPasswordHoldsWhatTheFieldHolds();
    void numberBoxesTakeDigitsOnly();
    void secretSettingsButtonAsks();
    void notificationChoicesGoToThePreferencesOnOk();

private:
    std::unique_ptr<SettingsDialog> openSettings();

    SettingsRecord record_;
    // Receives the default server address on OK, as okStoresEveryField shows, and stays empty when
    // the dialog is cancelled.
    std::string connectTo_;
    int saves_ = 0;
    bool saveWorks_ = true;
    test::BoxRecorder boxes_;
};

void SettingsDialogTest::init() {
    record_.Clear();
    record_.Set(field::handleName, Cp932Text("太郎"));
    record_.Set(field::ownKey, KeyOf("abcdefgh"));
    record_.Set(field::maxClients, 6);
    record_.Set(field::timeSignalMinutes, 10);
    record_.Set(field::defaultServer, "10.0.0.1");
    connectTo_.clear();
    saves_ = 0;
    saveWorks_ = true;
    boxes_ = {};
}

// The save callback counts calls and, while saveWorks_ is false, reports "disk full" and returns
// false.
std::unique_ptr<SettingsDialog> SettingsDialogTest::openSettings() {
    return std::make_unique<SettingsDialog>(
        record_, connectTo_,
        [this](std::string& error) {
            ++saves_;
            if (!saveWorks_) error = "disk full";
            return saveWorks_;
        },
        boxes_.function());
}

// A key needs exactly 8 CP932 bytes. Full-width characters count 2 bytes each, so four of them
// pass, while three plus "a" make 3×2+1 = 7 and are refused; typing past 8 bytes stops at 8 and is
// accepted.
void SettingsDialogTest::firstRunNeedsAnEightByteKey_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("7 bytes") << "abcdefg" << false;
    QTest::newRow("8 half-width") << "abcdefgh" << true;
    QTest::newRow("4 full-width") << "秘密の鍵" << true;
    QTest::newRow("3 full-width and 1") << "秘密鍵a" << false;
    QTest::newRow("typing stops at 8 bytes") << "abcdefghij" << true;
}

void SettingsDialogTest::firstRunNeedsAnEightByteKey() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    SettingsRecord fresh;
    // FirstRunDialog takes only the record and the box function; it has no save callback.
    FirstRunDialog dialog(fresh, boxes_.function());
    TypeEach(Find<QLineEdit>(&dialog, "ownKeyEdit"), typed);
    Press(&dialog, QDialogButtonBox::Ok);
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    if (accepted) {
        QCOMPARE(fresh.Get(field::ownKey), KeyOf(Cp932Text(typed.toStdString())));
        QVERIFY(boxes_.requests.empty());
        return;
    }
    // A refused key leaves the record byte for byte like a default SettingsRecord.
    QCOMPARE(fresh.Raw(), SettingsRecord().Raw());
    QCOMPARE(boxes_.requests.size(), std::size_t{1});
    QCOMPARE(boxes_.lastText(), QStringLiteral("秘密鍵の長さは８文字である必要があります"));
    QCOMPARE(boxes_.requests[0].caption, QStringLiteral("注意！"));
    QCOMPARE(boxes_.requests[0].icon, QMessageBox::Warning);
}

void SettingsDialogTest::firstRunFillsTheNewRecord_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("a name") << "花子";
    QTest::newRow("no name") << "";
}

void SettingsDialogTest::firstRunFillsTheNewRecord() {
    QFETCH(QString, name);
    SettingsRecord fresh;
    FirstRunDialog dialog(fresh, boxes_.function());
    Enter(&dialog, "handleNameEdit", name);
    Enter(&dialog, "ownKeyEdit", "k3y!k3y!");
    Press(&dialog, QDialogButtonBox::Ok);

    SettingsRecord expected;
    expected.Set(field::handleName, Cp932Text(name.toStdString()));
    expected.Set(field::ownKey, KeyOf("k3y!k3y!"));
    expected.Set(field::defaultServer, "0.0.0.0");
    expected.Set(field::logPrefix, "ov");
    QCOMPARE(fresh.Raw(), expected.Raw());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// run() sits in the modal dialog's own event loop, so the zero-delay timer acts from inside it: it
// finds the modal dialog, types a valid key and cancels. run must return false and leave the
// record untouched despite the valid key.
void SettingsDialogTest::firstRunCancelAsksToQuit() {
    SettingsRecord fresh;
    QTimer::singleShot(0, [] {
        auto* dialog = QApplication::activeModalWidget();
        Enter(dialog, "ownKeyEdit", "abcdefgh");
        Press(dialog, QDialogButtonBox::Cancel);
    });
    QVERIFY(!FirstRunDialog::run(fresh));
    QCOMPARE(fresh.Raw(), SettingsRecord().Raw());
}

// Rows give the client limit text, the key and the expected refusal, empty for acceptance. The
// limit runs from 1 to 12; an empty box and "4294967296", which is 2^32 and reads as 0, are both
// too few. The limit is checked before the key, so "13" with a 3-byte key reports the limit.
void SettingsDialogTest::okChecksInOrder_data() {
    QTest::addColumn<QString>("clients");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("refusal");
    const QString tooMany = "１２以上の数値を指定することは出来ません";
    const QString tooFew = "１未満の数値を指定することは出来ません";
    const QString badKey = "秘密鍵の長さは８文字である必要があります";
    QTest::newRow("12 clients") << "12" << "abcdefgh" << "";
    QTest::newRow("1 client") << "1" << "abcdefgh" << "";
    QTest::newRow("13 clients") << "13" << "abcdefgh" << tooMany;
    QTest::newRow("0 clients") << "0" << "abcdefgh" << tooFew;
    QTest::newRow("empty box") << "" << "abcdefgh" << tooFew;
    QTest::newRow("past 32 bits reads 0") << "4294967296" << "abcdefgh" << tooFew;
    QTest::newRow("limit before key") << "13" << "abc" << tooMany;
    QTest::newRow("7-byte key") << "6" << "abcdefg" << badKey;
    QTest::newRow("10-byte key cut to 8") << "6" << "abcdefghij" << "";
    QTest::newRow("4 full-width key") << "6" << "秘密の鍵" << "";
}

void SettingsDialogTest::okChecksInOrder() {
    QFETCH(QString, clients);
    QFETCH(QString, key);
    QFETCH(QString, refusal);
    auto dialog = openSettings();
    // Snapshot to show that a refused OK changes no byte of the record.
    const SettingsRecord::Bytes opened = record_.Raw();
    Enter(dialog.get(), "maxClientsEdit", clients);
    Enter(dialog.get(), "ownKeyEdit", key);
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    Press(dialog.get(), QDialogButtonBox::Ok);

    if (refusal.isEmpty()) {
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(saves_, 1);
        QCOMPARE(record_.Get(field::maxClients), clients.toUInt());
        QCOMPARE(record_.Get(field::ownKey), KeyOf(Cp932Text(key.toStdString())));
        return;
    }
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(saves_, 0);
    QVERIFY(record_.Raw() == opened);
    QCOMPARE(boxes_.requests.size(), std::size_t{1});
    QCOMPARE(boxes_.lastText(), refusal);
    QCOMPARE(boxes_.requests[0].caption, QStringLiteral("注意！"));
    QCOMPARE(boxes_.requests[0].icon, QMessageBox::Warning);
}

// Fills every box and sets every check box, then compares the whole raw record with one built
// field by field. Unchecking autoLogSaveCheck stores noAutoLogSave 1, so that box shows the
// inverse of its field; connectTo_ receives the new default server.
void SettingsDialogTest::okStoresEveryField() {
    auto dialog = openSettings();
    const auto check = [&](const char* name, bool on) { Find<QCheckBox>(dialog.get(), name)->setChecked(on); };
    Enter(dialog.get(), "handleNameEdit", "山田");
    Enter(dialog.get(), "ownKeyEdit", "newkey12");
    check("noEnterSendCheck", true);
    check("autoLogSaveCheck", false);
    Enter(dialog.get(), "logPrefixEdit", "chat_");
    check("rememberFontColourCheck", true);
    Enter(dialog.get(), "defaultServerEdit", "192.168.1.5");
    Enter(dialog.get(), "startupPasswordEdit", "pass");
    Enter(dialog.get(), "maxClientsEdit", "3");
    check("autoAcceptCheck", true);
    check("timeSignalCheck", true);
    Enter(dialog.get(), "timeSignalMinutesEdit", "15");
    Enter(dialog.get(), "arrivalMessageEdit", "さんが来た");
    Enter(dialog.get(), "leaveMessageEdit", "さんが去った");
    Enter(dialog.get(), "logResendCountEdit", "20");
    check("guestAuthCheck", true);
    Enter(dialog.get(), "guestPassphraseEdit", "ひらけごま");
    Press(dialog.get(), QDialogButtonBox::Ok);

    SettingsRecord expected;
    expected.Set(field::handleName, Cp932Text("山田"));
    expected.Set(field::ownKey, KeyOf("newkey12"));
    expected.Set(field::noEnterSend, 1);
    expected.Set(field::noAutoLogSave, 1);
    expected.Set(field::logPrefix, "chat_");
    expected.Set(field::rememberFontColour, 1);
    expected.Set(field::defaultServer, "192.168.1.5");
    expected.Set(field::startupPassword, "pass");
    expected.Set(field::maxClients, 3);
    expected.Set(field::autoAccept, 1);
    expected.Set(field::timeSignalOn, 1);
    expected.Set(field::timeSignalMinutes, 15);
    expected.Set(field::arrivalMessage, Cp932Text("さんが来た"));
    expected.Set(field::leaveMessage, Cp932Text("さんが去った"));
    expected.Set(field::logResendCount, 20);
    expected.Set(field::guestAuthOn, 1);
    expected.Set(field::guestPassphrase, Cp932Text("ひらけごま"));
    QVERIFY(record_.Raw() == expected.Raw());
    QCOMPARE(connectTo_, std::string("192.168.1.5"));
    QCOMPARE(saves_, 1);
}

// Opening writes the default arrival message into the empty field at once, while a leave message
// that is already set stays.
void SettingsDialogTest::openingFillsDefaultMessages() {
    record_.Set(field::leaveMessage, Cp932Text("またね"));
    auto dialog = openSettings();
    QCOMPARE(record_.Get(field::arrivalMessage), DefaultArrivalMessage());
    QCOMPARE(record_.Get(field::leaveMessage), Cp932Text("またね"));
    QCOMPARE(Find<QLineEdit>(dialog.get(), "arrivalMessageEdit")->text(), QStringLiteral("さんがやってきました。"));
}

// Each row pairs a check box with the box it enables and picks the number field it writes.
void SettingsDialogTest::immediateBoxesWriteAtOnce_data() {
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("follower");
    QTest::addColumn<bool>("timeSignal");
    QTest::newRow("time signal") << "timeSignalCheck" << "timeSignalMinutesEdit" << true;
    QTest::newRow("guest login") << "guestAuthCheck" << "guestPassphraseEdit" << false;
}

// These check boxes write their field the moment they are clicked: Cancel does not undo it and
// nothing is saved, and a reopened dialog shows the box checked and clears the field on a second
// click.
void SettingsDialogTest::immediateBoxesWriteAtOnce() {
    QFETCH(QString, check);
    QFETCH(QString, follower);
    QFETCH(bool, timeSignal);
    const NumberField& flag = timeSignal ? field::timeSignalOn : field::guestAuthOn;
    auto dialog = openSettings();
    auto* box = Find<QCheckBox>(dialog.get(), check);
    auto* followerBox = Find<QLineEdit>(dialog.get(), follower);
    // The follower box starts disabled because the flag is 0 after init().
    QVERIFY(!followerBox->isEnabled());
    box->click();
    QCOMPARE(record_.Get(flag), 1u);
    QVERIFY(followerBox->isEnabled());
    Press(dialog.get(), QDialogButtonBox::Cancel);
    QCOMPARE(record_.Get(flag), 1u);
    QCOMPARE(saves_, 0);

    auto reopened = openSettings();
    QVERIFY(Find<QCheckBox>(reopened.get(), check)->isChecked());
    Find<QCheckBox>(reopened.get(), check)->click();
    QCOMPARE(record_.Get(flag), 0u);
}

// reject() discards the name and check box edits: the record's bytes and connectTo_ stay as
// opened.
void SettingsDialogTest::cancelStoresNothing() {
    auto dialog = openSettings();
    const SettingsRecord::Bytes opened = record_.Raw();
    Enter(dialog.get(), "handleNameEdit", "別人");
    Find<QCheckBox>(dialog.get(), "autoAcceptCheck")->setChecked(true);
    dialog->reject();
    QVERIFY(record_.Raw() == opened);
    QVERIFY(connectTo_.empty());
}

// The address box shows the stored server on opening, and the reset button replaces it with
// 0.0.0.0.
void SettingsDialogTest::resetPutsTheAnyAddress() {
    auto dialog = openSettings();
    QCOMPARE(Find<Ipv4Edit>(dialog.get(), "defaultServerEdit")->text(), QStringLiteral("10.0.0.1"));
    Find<QPushButton>(dialog.get(), "resetAddressButton")->click();
    QCOMPARE(Find<Ipv4Edit>(dialog.get(), "defaultServerEdit")->text(), QStringLiteral("0.0.0.0"));
}

void SettingsDialogTest::saveFailureIsShownAndTheDialogCloses() {
    saveWorks_ = false;
    auto dialog = openSettings();
    Press(dialog.get(), QDialogButtonBox::Ok);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(boxes_.requests.size(), std::size_t{1});
    QCOMPARE(boxes_.lastText(), QStringLiteral("ユーザー設定ファイルのオープンに失敗しました。"));
    QCOMPARE(boxes_.requests[0].caption, QStringLiteral("エラー"));
    QCOMPARE(boxes_.requests[0].detail, QStringLiteral("disk full"));
}

// What the box takes is exactly what the field keeps: 8 bytes.
void SettingsDialogTest::startupPasswordHoldsWhatTheFieldHolds() {
    auto dialog = openSettings();
    auto* box = Find<Cp932LineEdit>(dialog.get(), "startupPasswordEdit");
    QCOMPARE(box->echoMode(), QLineEdit::Password);
    // Nine digits are typed key by key; the ninth is dropped, so "12345678" is stored.
    QTest::keyClicks(box, "123456789");
    Press(dialog.get(), QDialogButtonBox::Ok);
    QCOMPARE(record_.Get(field::startupPassword), std::string("12345678"));
}

// The box takes only ASCII digits: letters, '-' and the full-width ２ are dropped, leaving "12".
void SettingsDialogTest::numberBoxesTakeDigitsOnly() {
    auto dialog = openSettings();
    auto* box = Find<QLineEdit>(dialog.get(), "logResendCountEdit");
    box->clear();
    TypeEach(box, "1a-2２");
    QCOMPARE(box->text(), QStringLiteral("12"));
}

// The two notification check boxes go to a Preferences object rather than the record, and only on
// OK: the first pass unchecks both and cancels, so the second still opens with both checked before
// OK stores them off.
void SettingsDialogTest::notificationChoicesGoToThePreferencesOnOk() {
    Preferences preferences;
    for (const bool accept : {false, true}) {
        SettingsDialog dialog(record_, connectTo_, [](std::string&) { return true; }, boxes_.function(), nullptr,
                              &preferences);
        auto* notify = Find<QCheckBox>(&dialog, "notifyCheck");
        auto* withText = Find<QCheckBox>(&dialog, "notificationTextCheck");
        QVERIFY(notify->isChecked() && withText->isChecked());
        withText->setChecked(false);
        notify->setChecked(false);
        // Unchecking the notify box disables the text option.
        QVERIFY(!withText->isEnabled());
        Press(&dialog, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    }
    QVERIFY(!preferences.Flag(preference::notifications, true));
    QVERIFY(!preferences.Flag(preference::notificationText, true));
}

// Clicking the button emits secretSettingsRequested exactly once.
void SettingsDialogTest::secretSettingsButtonAsks() {
    auto dialog = openSettings();
    QSignalSpy asked(dialog.get(), &SettingsDialog::secretSettingsRequested);
    Find<QPushButton>(dialog.get(), "secretSettingsButton")->click();
    QCOMPARE(asked.count(), 1);
}

QTEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"

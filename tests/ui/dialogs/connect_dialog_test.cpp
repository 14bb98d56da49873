/*
 * Tests ConnectDialog against a real server on loopback. ConnectFixture builds a Room whose host
 * runs the server, a friend client named taro, and taro's dialog with its message boxes recorded,
 * and it points the dialog's address box at 127.0.0.1. Tests press buttons by object name, then
 * wait on attemptFinished, whose first argument says whether the login succeeded. They then check
 * the client's state, its message log and the recorded boxes. Attempts do not block the GUI
 * thread, so waits go through QSignalSpy::wait or Eventually, up to 20 seconds.
 */
#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "room.h"
#include "ui/dialogs/connect_dialog.h"
#include "ui/widgets/cp932_line_edit.h"
#include "ui/widgets/ipv4_edit.h"
#include "ui_test_support.h"

using namespace orvel;
using namespace orvel::ui;
using namespace orvel::test;

// A real server on loopback, and the dialog of a friend who connects to it.
struct ConnectFixture {
    orvel::test::Room room;
    // Members are built in declaration order, so room exists before taro, and taro and boxes exist
    // before the dialog that uses them.
    std::unique_ptr<ClientSide> taro = room.Friend("taro", "tarokey1");
    BoxRecorder boxes;
    ConnectDialog dialog{taro->state(), *taro->client, boxes.function()};

    ConnectFixture() { Find<Ipv4Edit>(&dialog, "addressBox")->setAddress("127.0.0.1"); }
    // Selects the first server in the list; tests that need a normal login call this first.
    void ChooseServer() { Find<QListWidget>(&dialog, "serverList")->setCurrentRow(0); }
};

class ConnectDialogTest : public QObject {
    Q_OBJECT
private slots:
    void aNormalLoginNeedsAChosenServer();
    void aNormalLoginConnectsWithoutFreezingTheDialog();
    void aFailedAttemptStaysAndKeepsTheAddress();
    void aGuestLoginUsesTheTwoBoxes();
    void cancelEndsAnAttemptAtOnceWithoutABox();
    void serverModeAndAClientStartSayTheirNotes();
};

void ConnectDialogTest::aNormalLoginNeedsAChosenServer() {
    ConnectFixture f;
    Click(&f.dialog, "normalLoginButton");
    // Without a selection only the box appears: no attempt starts and nothing connects.
    QCOMPARE(f.boxes.lastText(), QStringLiteral("接続先（サーバ）を選択して下さい！"));
    QVERIFY(!f.dialog.attempting());
    QVERIFY(!f.taro->client->Connected());
}

void ConnectDialogTest::aNormalLoginConnectsWithoutFreezingTheDialog() {
    ConnectFixture f;
    f.ChooseServer();
    QSignalSpy finished(&f.dialog, &ConnectDialog::attemptFinished);
    Click(&f.dialog, "normalLoginButton");
    // While an attempt runs, the title changes and the login button is disabled.
    QCOMPARE(f.dialog.windowTitle(), QStringLiteral("サーバを探しています・・・・・しばらくお待ち下さい。"));
    QVERIFY(!Find<QPushButton>(&f.dialog, "normalLoginButton")->isEnabled());
    Click(&f.dialog, "guestLoginButton");  // a second attempt is not taken while one runs
    // wait returns false if 20 seconds pass without the signal.
    QVERIFY(finished.wait(20000));
    // Exactly one result, which shows the guest click made during the attempt started nothing.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.front().at(0).toBool(), true);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.dialog.windowTitle(), QStringLiteral("接続先情報の入力"));
    QVERIFY(f.taro->client->Connected());
    // The chosen row is recorded as the server entry in the login state.
    QCOMPARE(f.taro->state().login.serverEntry, 0);
}

void ConnectDialogTest::aFailedAttemptStaysAndKeepsTheAddress() {
    ConnectFixture f;
    f.ChooseServer();
    {
        // The host's address book is changed under its session mutex. The test expects the normal
        // login to fail after this rename.
        MutexLock lock(f.room.host.state.sessionMutex);
        f.room.host.state.addressBook.book.Entry(0).SetName("someone-else");
    }
    QSignalSpy finished(&f.dialog, &ConnectDialog::attemptFinished);
    Click(&f.dialog, "normalLoginButton");
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.front().at(0).toBool(), false);
    QVERIFY(Find<QPushButton>(&f.dialog, "normalLoginButton")->isEnabled());
    // The address typed in the box is kept in the run state even though the login failed.
    QCOMPARE(f.taro->state().run.connectToAddress, std::string("127.0.0.1"));
    // The failure is written to taro's message log as CP932 text wrapped in CRLF pairs.
    QVERIFY(HasLine(f.taro->state(), Cp932Text("\r\n******　認証に失敗しました。もう一度接続を試みてください。******\r\n")));
}

void ConnectDialogTest::aGuestLoginUsesTheTwoBoxes() {
    ConnectFixture f;
    // The host turns on guest logins and sets the passphrase that is typed into the dialog below.
    f.room.host.Set(field::guestAuthOn, 1);
    f.room.host.Set(field::guestPassphrase, Cp932Text("ひらけごま"));
    Find<Cp932LineEdit>(&f.dialog, "guestNameBox")->setText(QStringLiteral("きく"));
    Find<Cp932LineEdit>(&f.dialog, "passphraseBox")->setText(QStringLiteral("ひらけごま"));
    QSignalSpy finished(&f.dialog, &ConnectDialog::attemptFinished);
    Click(&f.dialog, "guestLoginButton");
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.front().at(0).toBool(), true);
    QVERIFY(f.taro->state().login.asGuest);
    QCOMPARE(f.taro->state().login.guestName, Cp932Text("きく"));
}

// The server user has not answered yet; the person gives up waiting.
void ConnectDialogTest::cancelEndsAnAttemptAtOnceWithoutABox() {
    ConnectFixture f;
    f.room.host.Set(field::autoAccept, 0);
    // With auto-accept off, the host asks its user about the caller, and HoldQuestions keeps that
    // question unanswered, so the attempt stays pending.
    f.room.host.ui.HoldQuestions();
    f.ChooseServer();
    QSignalSpy finished(&f.dialog, &ConnectDialog::attemptFinished);
    Click(&f.dialog, "normalLoginButton");
    // Waits until the host is actually holding the question before cancelling.
    QVERIFY(Eventually([&] { return f.room.host.ui.HeldQuestions() == 1; }));
    Click(&f.dialog, "cancelButton");
    QVERIFY(!f.dialog.attempting());
    QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
    QVERIFY2(Eventually([&] { return f.room.host.ui.HeldQuestions() == 0; }), "the server saw the caller go");
    // Delivers any queued signal, so the count of zero shows attemptFinished never fires after a
    // cancel.
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    QVERIFY(f.boxes.requests.empty());
    QVERIFY(!f.taro->client->Connected());
    QCOMPARE(f.taro->state().messages.Count(), 0u);
}

void ConnectDialogTest::serverModeAndAClientStartSayTheirNotes() {
    ConnectFixture f;
    f.taro->state().run.serverMode = true;
    // In server mode the static run shows a note and returns false without connecting.
    QVERIFY(!ConnectDialog::run(f.taro->state(), *f.taro->client, nullptr, f.boxes.function()));
    QCOMPARE(f.boxes.lastText(), QStringLiteral("クライアントモード時のみ有効です"));
    QCOMPARE(f.boxes.requests.back().caption, QStringLiteral("注意！"));

    f.taro->state().run.serverMode = false;
    f.taro->state().run.startInClientMode = true;
    // The boxes are only recorded, so the modal widget here is the dialog itself. Closing it makes
    // run return false once the note has been given.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    QVERIFY(!ConnectDialog::run(f.taro->state(), *f.taro->client, nullptr, f.boxes.function()));
    QCOMPARE(f.boxes.lastText(), QStringLiteral("ＩＣＱモードで起動しました。接続先は改めて選択してください"));
    QCOMPARE(f.boxes.requests.back().caption, QStringLiteral("説明"));
}

QTEST_MAIN(ConnectDialogTest)
#include "connect_dialog_test.moc"

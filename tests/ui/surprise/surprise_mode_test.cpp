/*
 * Exercises SurpriseMode through SurpriseFixture, one surprise action per test. With secrets off,
 * trigger minimises both windows; action 1 also launches an application and the mini windows; 2
 * hides into the tray behind an "Orvel" disguise; 3 ends the chat and exits; 4 toggles a
 * conspicuous look. When connected, each action sends a notice to the others before ending
 * anything. Every action except 4 emits hiding before any other event.
 */
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "store/cp932.h"
#include "surprise/surprise_fixture.h"

using namespace orvel;
using namespace orvel::ui;

namespace {

// Builds the expected notice: the pattern wrapped in asterisks after the fixture's chat name はな,
// in CP932 so it equals what the send action receives.
std::string Notice(const char* pattern) { return Cp932Text(std::string("*****　はな ですが、") + pattern + " *****"); }

}  // namespace

class SurpriseModeTest : public QObject {
    Q_OBJECT
private slots:
    void withoutSecretsBothWindowsAreMinimised();
    void theTrayHidesBehindADisguiseNamedOrvel();
    void theTrayReturnAsksForThePassword();
    void hidesTheProgramUntilTheWindowsAreBack();
    void exitFromTheTrayTellsTheOthersFirst();
    void conspicuousTogglesWithEachCommand();
    void endingTheChatSaysSoThenEnds();
    void theApplicationAndTheMiniWindowsStart();
    void whatHidesOrEndsTheProgramSaysSoFirst_data();
    void whatHidesOrEndsTheProgramSaysSoFirst();
};

void SurpriseModeTest::withoutSecretsBothWindowsAreMinimised() {
    // A notice is sent only when connected; minimising happens either way.
    for (const bool connected : {false, true}) {
        SurpriseFixture f;
        f.connected = connected;
        f.surprise.trigger();
        QVERIFY(f.chat.isMinimized());
        QVERIFY(f.controller.isMinimized());
        const std::vector<std::string> expected =
            connected ? std::vector<std::string>{"send " + Notice("びっくりモードに入りました。まわりの安全が確認できるまで参加を中断します。")}
                      : std::vector<std::string>{};
        QCOMPARE(f.events, expected);
    }
}

void SurpriseModeTest::theTrayHidesBehindADisguiseNamedOrvel() {
    SurpriseFixture f;
    f.Secret(2);
    f.connected = true;
    f.surprise.trigger();
    QVERIFY(f.surprise.hiddenInTray());
    QVERIFY(!f.chat.isVisible());
    QVERIFY(!f.controller.isVisible());
    // After hiding to the tray, the trayMessage field reads "Orvel".
    QCOMPARE(f.state.settings.record.Get(field::trayMessage), std::string("Orvel"));
    QWidget* disguise = f.surprise.disguiseWindow();
    // Either a tray icon or a disguise window must exist, so the test passes whether or not the
    // platform offers a tray. A disguise window must carry the same tooltip.
    QVERIFY(f.surprise.trayIcon() || disguise);
    if (disguise) QCOMPARE(disguise->toolTip(), QStringLiteral("Orvel"));
    // Only the notice is recorded: hiding in the tray neither ends the connection nor exits.
    QCOMPARE(f.events.size(), std::size_t{1});
}

void SurpriseModeTest::theTrayReturnAsksForThePassword() {
    SurpriseFixture f;
    f.Secret(2);
    f.state.settings.record.Set(field::returnPassword, "secret");
    f.surprise.trigger();
    // passwordRight is still false, so this return must be refused and leave everything hidden.
    f.surprise.returnFromTray();
    QVERIFY(f.surprise.hiddenInTray());
    QVERIFY(!f.chat.isVisible());
    QVERIFY(f.surprise.trayIcon() || f.surprise.disguiseWindow());
    f.passwordRight = true;
    f.surprise.returnFromTray();
    QVERIFY(!f.surprise.hiddenInTray());
    QVERIFY(f.chat.isVisible());
    QVERIFY(f.controller.isVisible());
    QVERIFY(!f.surprise.trayIcon() && !f.surprise.disguiseWindow());
    // One question per return attempt: two attempts, two questions.
    QCOMPARE(std::count(f.events.begin(), f.events.end(), "password asked"), 2);

    // With no return password set, the return is immediate and asks nothing. The events stay empty
    // because this fixture is also not connected.
    SurpriseFixture open;
    open.Secret(2);
    open.surprise.trigger();
    open.surprise.returnFromTray();
    QVERIFY(open.chat.isVisible());
    QVERIFY2(open.events.empty(), "no password set, none asked");
}

// A desktop notice would give the hidden program away.
void SurpriseModeTest::hidesTheProgramUntilTheWindowsAreBack() {
    SurpriseFixture f;
    // hidesTheProgram follows the windows themselves. Showing the chat normally clears it without
    // any call to SurpriseMode.
    QVERIFY(!f.surprise.hidesTheProgram());
    f.surprise.trigger();
    QVERIFY(f.surprise.hidesTheProgram());
    f.chat.showNormal();
    QVERIFY(!f.surprise.hidesTheProgram());
    f.Secret(2);
    f.surprise.trigger();
    QVERIFY(f.surprise.hidesTheProgram());
    f.surprise.returnFromTray();
    QVERIFY(!f.surprise.hidesTheProgram());
}

void SurpriseModeTest::exitFromTheTrayTellsTheOthersFirst() {
    SurpriseFixture f;
    f.Secret(2);
    f.state.settings.record.Set(field::returnPassword, "secret");
    f.connected = true;
    f.surprise.trigger();
    // Clearing the events keeps only what exitFromTray records.
    f.events.clear();
    f.surprise.exitFromTray();
    const std::vector<std::string> expected{
        "send " + Notice("危険な状態が改善されないためチャットをやめます。ごめんなさいm(_ _)m"), "end connection", "exit"};
    // The order matters: the notice goes out, then the connection ends, then the program exits.
    // The tray icon or disguise is removed too.
    QCOMPARE(f.events, expected);
    QVERIFY(!f.surprise.trayIcon() && !f.surprise.disguiseWindow());
}

void SurpriseModeTest::conspicuousTogglesWithEachCommand() {
    SurpriseFixture f;
    f.Secret(4);
    f.connected = true;
    // The base colour is captured before trigger, to detect the conspicuous recolouring.
    const QColor before = f.input->palette().color(QPalette::Base);
    f.surprise.trigger();
    QVERIFY(f.surprise.conspicuous());
    // QTRY_VERIFY keeps the event loop running while it waits, so the palette change may land
    // after trigger returns.
    QTRY_VERIFY(f.input->palette().color(QPalette::Base) != before);
    // A second trigger switches the look off again. The same notice is sent on both triggers.
    f.surprise.trigger();
    QVERIFY(!f.surprise.conspicuous());
    const std::string notice = "send " + Notice("びっくりモードに入りました。しかし、やたら目立っています(笑)");
    QCOMPARE(f.events, (std::vector<std::string>{notice, notice}));
}

void SurpriseModeTest::endingTheChatSaysSoThenEnds() {
    SurpriseFixture f;
    f.Secret(3);
    f.connected = true;
    f.surprise.trigger();
    QCOMPARE(f.events, (std::vector<std::string>{"send " + Notice("びっくりモードに入りました。危険なためチャットを終了します。"),
                                                 "end connection", "exit"}));
    // When not connected, action 3 only exits: no notice and no connection to end.
    SurpriseFixture alone;
    alone.Secret(3);
    alone.surprise.trigger();
    QCOMPARE(alone.events, std::vector<std::string>{"exit"});
}

void SurpriseModeTest::theApplicationAndTheMiniWindowsStart() {
    for (const bool connected : {true, false}) {
        SurpriseFixture f;
        f.Secret(1);
        f.connected = connected;
        f.state.settings.record.Set(field::launchAppOn, 1);
        f.state.settings.record.Set(field::appPath, "/usr/bin/editor");
        f.state.settings.record.Set(field::appArguments, "-n notes.txt");
        f.state.settings.record.Set(field::miniMessengerOn, 1);
        f.state.settings.record.Set(field::miniPagerOn, 1);
        f.surprise.trigger();
        // The launch comes first even when connected, before the notice. The argument string is
        // split on its space.
        QCOMPARE(f.events.front(), std::string("launch /usr/bin/editor -n|notes.txt"));
        const bool opened = std::find(f.events.begin(), f.events.end(), "messenger") != f.events.end() &&
                            std::find(f.events.begin(), f.events.end(), "pager") != f.events.end();
        // The mini messenger and pager open only when connected.
        QCOMPARE(opened, connected);
    }
}

void SurpriseModeTest::whatHidesOrEndsTheProgramSaysSoFirst_data() {
    QTest::addColumn<bool>("secret");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("hides");
    QTest::newRow("no secrets: minimise") << false << 0 << true;
    QTest::newRow("minimise") << true << 1 << true;
    QTest::newRow("tray") << true << 2 << true;
    QTest::newRow("end the chat") << true << 3 << true;
    // The conspicuous action hides nothing, so it must not emit hiding.
    QTest::newRow("conspicuous") << true << 4 << false;
}

// Whatever shows the chat outside the windows (a desktop notice) must go with them.
void SurpriseModeTest::whatHidesOrEndsTheProgramSaysSoFirst() {
    QFETCH(bool, secret);
    QFETCH(int, action);
    QFETCH(bool, hides);
    SurpriseFixture f;
    if (secret) f.Secret(static_cast<std::uint32_t>(action));
    f.connected = true;
    QSignalSpy hiding(&f.surprise, &SurpriseMode::hiding);
    // The extra connection records "hiding" among the other events, so its position can be
    // checked.
    connect(&f.surprise, &SurpriseMode::hiding, this, [&] { f.events.push_back("hiding"); });
    f.surprise.trigger();
    QCOMPARE(hiding.count(), hides ? 1 : 0);
    // hiding must come before everything else, including the notice.
    if (hides) QCOMPARE(f.events.front(), std::string("hiding"));
}

QTEST_MAIN(SurpriseModeTest)
#include "surprise_mode_test.moc"

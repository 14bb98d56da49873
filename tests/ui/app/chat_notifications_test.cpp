/*
 * Qt tests for ChatNotifications. Each test builds a fixture that links a DesktopNotifier and a
 * fake notification service over a private session bus. The test feeds chat lines through
 * linesShown and checks the notices the service received. NoticesAfter is the point of
 * synchronisation: it sends a marker notice after the lines, waits for the marker and for one
 * answered signal per notice, then returns what came before the marker. The fixture's windows,
 * hidden flag and preferences decide whether a notice may be shown at all.
 */
#include <QSignalSpy>
#include <QTest>

#include "app/fake_notification_service.h"
#include "ui/app/chat_notifications.h"
#include "ui/app/desktop_notifier.h"

using namespace orvel;
using namespace orvel::ui;
using namespace orvel::test;

namespace {

// Summary of the marker notice; NoticesAfter relies on no real notice ending with this summary.
constexpr char Sentinel[] = "sentinel";

// The program's two windows, its preferences and surprise state, and a notification service on
// a bus of the test's own.
struct NotificationsFixture {
    PrivateSessionBus bus;
    FakeNotificationService service{bus.Connect(QStringLiteral("service"))};
    DesktopNotifier notifier{bus.Connect(QStringLiteral("program"))};
    Preferences preferences;
    // The lambda reads this on every call, so a test can change it after construction.
    bool hidden = false;
    QWidget chat;
    QWidget controller;
    // Declared last, so the notifier, preferences and both windows it is built from already exist.
    ChatNotifications notifications{notifier, preferences, [this] { return hidden; }, {&chat, &controller}};

    // Everything sent before the sentinel has reached the service once the sentinel has, and
    // the program has every answer once it has as many as the service got calls.
    std::vector<Notice> NoticesAfter(const QStringList& lines) {
        // The spy is made before anything is sent, so no answer can be missed.
        QSignalSpy answers(&notifier, &DesktopNotifier::answered);
        notifications.linesShown(lines);
        notifier.show(QString::fromLatin1(Sentinel), {});
        if (!QTest::qWaitFor([&] {
                return !service.notices.empty() && service.notices.back().summary == Sentinel &&
                       answers.count() == static_cast<int>(service.notices.size());
            }))
            qFatal("the notification service never answered");
        // Drops the last notice, which is the marker itself.
        std::vector<Notice> shown(service.notices.begin(), service.notices.end() - 1);
        // Cleared so that the next call sees only its own notices.
        service.notices.clear();
        return shown;
    }
};

}  // namespace

class ChatNotificationsTest : public QObject {
    Q_OBJECT
private slots:
    void aLineNobodySeesIsShownWithItsSender();
    void noNoticeWhenItWouldBeSeenOrMustNotBe_data();
    void noNoticeWhenItWouldBeSeenOrMustNotBe();
    void theTextCanBeLeftOut();
    void aBurstIsOneNoticeThatReplacesTheLast();
    void theLineShowsAsTypedWhateverTheServiceReads_data();
    void theLineShowsAsTypedWhateverTheServiceReads();
    void hidingTakesBackTheNoticeAndOneOnItsWay();
};

void ChatNotificationsTest::aLineNobodySeesIsShownWithItsSender() {
    NotificationsFixture f;
    // A line of the form "sender > text" gives a notice titled with the sender, with the text as
    // body.
    const std::vector<Notice> shown = f.NoticesAfter({QStringLiteral("たろう > こんにちは")});
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown[0].summary, QStringLiteral("たろう"));
    QCOMPARE(shown[0].body, QStringLiteral("こんにちは"));
    QCOMPARE(shown[0].icon, QStringLiteral("orvel"));
    // A line with no sender is titled with the program's name, without the surrounding newlines
    // and the leading full-width space.
    const std::vector<Notice> notice = f.NoticesAfter({QStringLiteral("\n　****** はな さんがやってきました。 ******\n")});
    QCOMPARE(notice.size(), std::size_t(1));
    QCOMPARE(notice[0].summary, QStringLiteral("Orvel"));
    QCOMPARE(notice[0].body, QStringLiteral("****** はな さんがやってきました。 ******"));
}

void ChatNotificationsTest::noNoticeWhenItWouldBeSeenOrMustNotBe_data() {
    QTest::addColumn<QString>("why");
    QTest::newRow("chat window active") << "chat";
    QTest::newRow("controller active") << "controller";
    QTest::newRow("surprise mode hides the program") << "surprise";
    QTest::newRow("turned off") << "off";
}

void ChatNotificationsTest::noNoticeWhenItWouldBeSeenOrMustNotBe() {
    QFETCH(QString, why);
    NotificationsFixture f;
    // An active window of the program counts as the line being seen, so no notice is expected.
    if (why == "chat" || why == "controller") {
        QWidget& window = why == "chat" ? f.chat : f.controller;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    f.hidden = why == "surprise";
    if (why == "off") f.preferences.SetFlag(preference::notifications, false);
    QVERIFY(f.NoticesAfter({QStringLiteral("たろう > こんにちは")}).empty());
}

void ChatNotificationsTest::theTextCanBeLeftOut() {
    NotificationsFixture f;
    f.preferences.SetFlag(preference::notificationText, false);
    const std::vector<Notice> shown = f.NoticesAfter({QStringLiteral("たろう > 秘密の話")});
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown[0].summary, QStringLiteral("たろう"));
    QVERIFY(!shown[0].body.contains(QStringLiteral("秘密")));
}

void ChatNotificationsTest::aBurstIsOneNoticeThatReplacesTheLast() {
    NotificationsFixture f;
    const std::vector<Notice> first = f.NoticesAfter({QStringLiteral("はな > 一")});
    // A replacesId of 0 asks the service for a new notice instead of replacing one.
    QCOMPARE(first[0].replacesId, 0u);
    const std::vector<Notice> burst =
        f.NoticesAfter({QStringLiteral("はな > 二"), QStringLiteral("たろう > 三"), QStringLiteral("はな > 四")});
    QCOMPARE(burst.size(), std::size_t(1));
    QCOMPARE(burst[0].summary, QStringLiteral("はな"));
    QCOMPARE(burst[0].body, QStringLiteral("四\n（ほか 2 行）"));
    QVERIFY(burst[0].replacesId != 0);
}

void ChatNotificationsTest::theLineShowsAsTypedWhateverTheServiceReads_data() {
    QTest::addColumn<bool>("markup");
    QTest::addColumn<QString>("body");
    // When the service reads markup, <, > and & must go as entities to be shown literally; for
    // plain text they go as typed.
    QTest::newRow("service reads markup") << true << "a&lt;b&gt; &amp; &lt;i&gt;c";
    QTest::newRow("service reads plain text") << false << "a<b> & <i>c";
}

void ChatNotificationsTest::theLineShowsAsTypedWhateverTheServiceReads() {
    QFETCH(bool, markup);
    QFETCH(QString, body);
    NotificationsFixture f;
    // Taking body-markup out of what the fake service advertises makes it a plain-text service.
    if (!markup) f.service.capabilities.removeAll(QStringLiteral("body-markup"));
    f.NoticesAfter({});  // the service's answer about markup has come back by then
    const std::vector<Notice> shown = f.NoticesAfter({QStringLiteral("たろう > a<b> & <i>c")});
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown[0].body, body);
}

void ChatNotificationsTest::hidingTakesBackTheNoticeAndOneOnItsWay() {
    NotificationsFixture f;
    f.NoticesAfter({QStringLiteral("たろう > 見られたくない")});
    // withdraw must close the notice the service showed last.
    f.notifier.withdraw();
    QVERIFY(QTest::qWaitFor([&] { return f.service.closed.size() == 1; }));
    QCOMPARE(f.service.closed[0], f.service.lastId());

    // The notice for this line is still on its way when withdraw is called, and it must be closed
    // too once the service has given it an id.
    f.notifications.linesShown({QStringLiteral("たろう > もう一行")});
    f.notifier.withdraw();  // before the service has answered
    QVERIFY(QTest::qWaitFor([&] { return f.service.closed.size() == 2; }));
    QCOMPARE(f.service.closed[1], f.service.lastId());
    f.service.notices.clear();
    // After a withdrawal nothing is left to replace, so the next notice starts anew with
    // replacesId 0.
    QCOMPARE(f.NoticesAfter({QStringLiteral("たろう > 戻った")})[0].replacesId, 0u);
}

QTEST_MAIN(ChatNotificationsTest)
#include "chat_notifications_test.moc"

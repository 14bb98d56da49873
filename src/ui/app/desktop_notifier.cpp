/*
 * Sends notices to the session bus's notification service, with every call asynchronous so the GUI
 * thread never waits on the bus. The constructor asks the service once for its capabilities to
 * learn whether it reads bodies as markup. show passes the id of the last notice it kept, so each
 * new notice replaces the one before it. withdraw closes the shown notice and bumps a counter. A
 * Notify reply that comes back after a withdraw sees that the counter moved and closes its own
 * notice instead of keeping it.
 */
#include "ui/app/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace orvel::ui {
namespace {

constexpr int DefaultTimeout = -1;  // the service decides how long a notice stays

}  // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<QStringList> reply = *finished;
        // An error reply, for example when no service runs, leaves bodyIsMarkup_ at its default of
        // true.
        if (!reply.isError()) bodyIsMarkup_ = reply.value().contains(QStringLiteral("body-markup"));
        finished->deleteLater();
    });
}

QDBusMessage DesktopNotifier::call(const QString& method) const {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                          QStringLiteral("/org/freedesktop/Notifications"),
                                          QStringLiteral("org.freedesktop.Notifications"), method);
}

void DesktopNotifier::show(const QString& summary, const QString& body) {
    QDBusMessage notify = call(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("orvel")},
                            {QStringLiteral("category"), QStringLiteral("im.received")}};
    // A line from the room is no markup of ours: "<" or "&" in it must show as typed.
    notify << QStringLiteral("Orvel") << shownId_ << QStringLiteral("orvel") << summary
           << (bodyIsMarkup_ ? body.toHtmlEscaped() : body) << QStringList() << hints << DefaultTimeout;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notify), this);
    // The withdrawal count is captured when the notice is sent. If it was 3 then and withdraw has
    // since made it 4, the id in the reply is closed at once and shownId_ stays 0.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, withdrawals = withdrawals_](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                if (!reply.isError()) {
                    if (withdrawals == withdrawals_) shownId_ = reply.value();
                    else close(reply.value());  // withdrawn while on its way
                }
                finished->deleteLater();
                // Emitted for error replies as well as accepted ones.
                emit answered();
            });
}

void DesktopNotifier::withdraw() {
    ++withdrawals_;
    // Zero stands for no notice shown; the notification standard treats a replaces-id of 0 as a
    // request for a fresh notice.
    if (shownId_ != 0) close(shownId_);
    shownId_ = 0;
}

void DesktopNotifier::close(uint id) {
    QDBusMessage closing = call(QStringLiteral("CloseNotification"));
    closing << id;
    bus_.send(closing);
}

}  // namespace orvel::ui

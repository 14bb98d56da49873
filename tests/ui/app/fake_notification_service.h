/*
 * Test helpers for D-Bus. PrivateSessionBus starts its own dbus-daemon, reads the bus address the
 * daemon prints, and hands out connections to that address under names that include the address.
 * Its destructor disconnects every name it handed out, then kills the daemon.
 * FakeNotificationService is given one of those connections. It exports its slots at the
 * notifications object path and claims the service name, and a failure to claim it aborts the run.
 * It then appends each Notify and CloseNotification call to public vectors for the test to
 * inspect.
 */
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace orvel::test {

// A private session bus (its own dbus-daemon) for the length of a test.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        // --print-address=1 makes the daemon write its address to standard output, which is then
        // read back as the first line of output.
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        // waitForReadyRead blocks until the daemon's first output. qFatal ends the whole test
        // process, not just the current test.
        if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead()) qFatal("dbus-daemon did not start");
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateSessionBus() {
        for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished();
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Connections are named per bus: a name Qt still knows would hand back the last test's.
    QDBusConnection Connect(const QString& name) {
        // The address is appended, so the same name used against a new daemon becomes a new
        // connection name. The name is also kept so the destructor can disconnect it.
        names_ << name + QLatin1Char('@') + address_;
        return QDBusConnection::connectToBus(address_, names_.back());
    }

private:
    QStringList names_;
    QProcess daemon_;
    QString address_;
};

struct Notice {
    uint replacesId;
    QString icon;
    QString summary;
    QString body;
};

// Stands in for the desktop's notification service and records what it is asked to show.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit FakeNotificationService(QDBusConnection bus) : bus_(std::move(bus)) {
        bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots);
        if (!bus_.registerService(QStringLiteral("org.freedesktop.Notifications"))) qFatal("service not registered");
    }

    std::vector<Notice> notices;
    std::vector<uint> closed;
    // Returned unchanged by GetCapabilities, so a test can replace the list before the program
    // asks for it.
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup")};
    uint lastId() const { return lastId_; }

public slots:
    QStringList GetCapabilities() { return capabilities; }
    void CloseNotification(uint id) { closed.push_back(id); }
    uint Notify(const QString&, uint replacesId, const QString& icon, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        notices.push_back({replacesId, icon, summary, body});
        // A nonzero replacesId is echoed back. Otherwise the id is pre-incremented: the first new
        // notice gets 1, the next 2, and lastId() reports the latest.
        return replacesId != 0 ? replacesId : ++lastId_;
    }

private:
    QDBusConnection bus_;
    uint lastId_ = 0;
};

}  // namespace orvel::test

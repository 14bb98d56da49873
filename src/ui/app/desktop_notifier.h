#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace orvel::ui {

// Desktop notifications through the session bus's notification service. Each new notice
// replaces the one before it, so a lively room leaves one notice, not a pile. Where no service
// answers, nothing is shown and nothing waits.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    void show(const QString& summary, const QString& body);

signals:
    // The service took a notice, or refused it.
    void answered();

private:
    QDBusConnection bus_;
    uint shownId_ = 0;
};

}  // namespace orvel::ui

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

    // `body` is plain text, whatever the service makes of markup.
    void show(const QString& summary, const QString& body);
    // Takes the notice off the desktop, and one still on its way there.
    void withdraw();

signals:
    // The service took a notice, or refused it.
    void answered();

private:
    QDBusMessage call(const QString& method) const;
    void close(uint id);

    QDBusConnection bus_;
    uint shownId_ = 0;
    unsigned withdrawals_ = 0;
    // Until the service says otherwise: most services read the body as markup.
    bool bodyIsMarkup_ = true;
};

}  // namespace orvel::ui

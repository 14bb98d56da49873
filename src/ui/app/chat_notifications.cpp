#include "ui/app/chat_notifications.h"

#include <QWidget>

#include "ui/app/desktop_notifier.h"

namespace orvel::ui {
namespace {

// A chat line is "name > text"; anything else is the room's own notice.
std::pair<QString, QString> SenderAndText(const QString& line) {
    const QString separator = QStringLiteral(" > ");
    const qsizetype at = line.indexOf(separator);
    if (at < 0) return {QStringLiteral("Orvel"), line.trimmed()};
    return {line.left(at).trimmed(), line.mid(at + separator.size()).trimmed()};
}

}  // namespace

ChatNotifications::ChatNotifications(DesktopNotifier& notifier, const Preferences& preferences,
                                     std::function<bool()> programHidden, std::vector<QWidget*> windows, QObject* parent)
    : QObject(parent), notifier_(notifier), preferences_(preferences), programHidden_(std::move(programHidden)) {
    for (QWidget* window : windows) windows_.emplace_back(window);
}

bool ChatNotifications::someoneLooks() const {
    for (const QPointer<QWidget>& window : windows_)
        if (window && window->isActiveWindow()) return true;
    return false;
}

// One notice for a whole burst: the last line, and how many came with it.
void ChatNotifications::linesShown(const QStringList& lines) {
    if (lines.isEmpty() || !preferences_.Flag(preference::notifications, true) || programHidden_() || someoneLooks())
        return;
    auto [sender, text] = SenderAndText(lines.back());
    if (!preferences_.Flag(preference::notificationText, true)) text = QStringLiteral("新しい発言があります");
    if (lines.size() > 1) text += QStringLiteral("\n（ほか %1 行）").arg(lines.size() - 1);
    notifier_.show(sender, text);
}

}  // namespace orvel::ui

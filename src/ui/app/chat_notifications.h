#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

#include "store/preferences.h"

class QWidget;

namespace orvel::ui {

class DesktopNotifier;

// Tells the desktop about chat lines that arrive while nobody looks at the chat: neither of the
// program's windows is active. Never while surprise mode hides the program, which a notice
// would give away; the preferences turn notices off or leave the line's text out.
class ChatNotifications : public QObject {
    Q_OBJECT
public:
    ChatNotifications(DesktopNotifier& notifier, const Preferences& preferences, std::function<bool()> programHidden,
                      std::vector<QWidget*> windows, QObject* parent = nullptr);

    void linesShown(const QStringList& lines);

private:
    bool someoneLooks() const;

    DesktopNotifier& notifier_;
    const Preferences& preferences_;
    std::function<bool()> programHidden_;
    std::vector<QPointer<QWidget>> windows_;
};

}  // namespace orvel::ui

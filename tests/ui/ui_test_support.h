#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/dialogs/message_box.h"

namespace orvel::test {

// Stands in for the message box: records every request and presses `answer`.
class BoxRecorder {
public:
    ui::MessageBoxFunction function() {
        return [this](QWidget* parent, const ui::MessageBoxRequest& request) {
            requests.push_back(request);
            parents.push_back(parent);
            return answer;
        };
    }
    QString lastText() const { return requests.empty() ? QString() : requests.back().text; }

    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::vector<ui::MessageBoxRequest> requests;
    std::vector<QWidget*> parents;
};

template <typename Widget>
Widget* Find(const QWidget* dialog, const QString& name) {
    auto* widget = dialog->findChild<Widget*>(name);
    if (!widget) qFatal("no widget %s", qPrintable(name));
    return widget;
}

inline void Click(const QWidget* dialog, const QString& button) { Find<QPushButton>(dialog, button)->click(); }

inline void Press(const QWidget* dialog, QDialogButtonBox::StandardButton which) {
    Find<QDialogButtonBox>(dialog, "buttons")->button(which)->click();
}

// Enters one character at a time, as typing does; QTest::keyClicks takes Latin-1 only.
inline void TypeEach(QLineEdit* box, const QString& text) {
    for (const QChar c : text) box->insert(QString(c));
}

// Replaces the box's text as a paste would, through the box's own checks.
inline void Enter(const QWidget* dialog, const QString& box, const QString& text) {
    auto* edit = Find<QLineEdit>(dialog, box);
    edit->clear();
    edit->insert(text);
}

// Acts on the modal dialog of type Dialog as soon as it is up; call it before what opens it.
template <typename Dialog>
void WhenShown(std::function<void(Dialog*)> act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) return WhenShown<Dialog>(act);
        act(dialog);
    });
}

}  // namespace orvel::test

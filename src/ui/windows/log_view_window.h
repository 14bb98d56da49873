#pragma once

#include <QWidget>

#include "net/message_buffer.h"

class QPlainTextEdit;
class QPushButton;

namespace orvel::ui {

// "ログ表示ウィンドウ": every line of the buffer at opening, one a row. A snapshot: later lines
// are not added, and typing in it changes nothing else. Several may be open; each deletes
// itself when closed.
class LogViewWindow : public QWidget {
    Q_OBJECT
public:
    LogViewWindow(const MessageBuffer& messages, QWidget* owner);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QPushButton* close_;
    QPlainTextEdit* text_;
};

}  // namespace orvel::ui

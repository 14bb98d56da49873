#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <string>

#include "net/state.h"
#include "ui/widgets/chat_font.h"
#include "ui/dialogs/message_box.h"
#include "app/session_rules.h"

class QPlainTextEdit;
class QPushButton;

namespace orvel::ui {

class Cp932LineEdit;

// "チャットウィンドウ": the conversation as it grows, the input line and its send button.
class ChatWindow : public QMainWindow {
    Q_OBJECT
public:
    // `send` gets each typed text (cp932); the caller puts the name in front and sends it.
    ChatWindow(OrvelState& state, std::function<void(const std::string&)> send, QWidget* parent = nullptr);

    // Shows the lines added since the last refresh and sets the session buttons.
    void refresh();
    Cp932LineEdit* inputLine() const { return input_; }
    // The chat font of both text boxes, and the output area's background. A new font keeps
    // the output area showing its last lines.
    void applyChatFont(const QFont& font, const QColor& colour);
    ChatFont chatFont() const;
    void setOutputBackground(const QColor& colour);
    QPlainTextEdit* outputArea() const { return output_; }

signals:
    void buttonsChanged(const app::ButtonStates& states);
    // The lines a refresh added, as shown.
    void linesShown(const QStringList& lines);
    void exitRequested();
    void surpriseRequested();
    void fontRequested();
    void backgroundRequested();
    void securityInformationRequested();
    void helpRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void applyRememberedLook();
    void layOut();
    void scrollToEnd();
    void sendTyped();
    void enterPressed();

    OrvelState& state_;
    std::function<void(const std::string&)> send_;
    QPlainTextEdit* output_;
    Cp932LineEdit* input_;
    QPushButton* sendButton_;
    bool connected_ = false;
};

}  // namespace orvel::ui

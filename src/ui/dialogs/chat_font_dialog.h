#pragma once

#include <QDialog>

#include "ui/widgets/chat_font.h"

class QFontDialog;
class QPushButton;

namespace orvel::ui {

// "フォント": the font chooser with the effects the chat font keeps, underline, strike-out and
// the text colour.
class ChatFontDialog : public QDialog {
    Q_OBJECT
public:
    ChatFontDialog(const ChatFont& start, QWidget* owner = nullptr);

    ChatFont chosen() const;
    void setColour(const QColor& colour);
    QFontDialog* fontChooser() const { return fonts_; }

private:
    void askColour();

    QFontDialog* fonts_;
    QPushButton* colourButton_;
    QColor colour_;
};

}  // namespace orvel::ui

#pragma once

#include <QColor>
#include <QPushButton>

namespace orvel::ui {

// A 12 × 13 push button whose face is a round lamp, lit or dark. Call from the window thread
// only; other threads go through the user interface's lamp operation.
class LampButton : public QPushButton {
    Q_OBJECT
public:
    LampButton(QColor bright, QColor dark, QWidget* parent = nullptr);

    void setBright(bool bright);
    bool isBright() const { return bright_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brightColour_;
    QColor darkColour_;
    bool bright_ = false;
};

}  // namespace orvel::ui

/*
 * A fixed-size push button that paints itself as a lit or dark lamp; repainting happens only when
 * the state actually changes.
 */
#include "ui/widgets/lamp_button.h"

#include <QPainter>

namespace orvel::ui {

LampButton::LampButton(QColor bright, QColor dark, QWidget* parent)
    : QPushButton(parent), brightColour_(bright), darkColour_(dark) {
    setFixedSize(12, 13);
    // The button takes no focus, so clicking it leaves focus where typing is happening.
    setFocusPolicy(Qt::NoFocus);
}

void LampButton::setBright(bool bright) {
    // An unchanged state schedules no repaint.
    if (bright == bright_) return;
    bright_ = bright;
    update();
}

void LampButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().button());
    const QColor lamp = bright_ ? brightColour_ : darkColour_;
    // The rim is the lamp colour darkened by a factor of 1.6.
    painter.setPen(QPen(lamp.darker(160), 1));
    painter.setBrush(lamp);
    // The 9-pixel disc sits inside the 12 × 13 face with a margin on every side.
    painter.drawEllipse(QRectF(1.5, 2, 9, 9));
    // A glint, so the lamp reads as round and lit.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, bright_ ? 170 : 60));
    painter.drawEllipse(QRectF(3.5, 4, 2.5, 2.5));
}

}  // namespace orvel::ui

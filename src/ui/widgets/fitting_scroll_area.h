#pragma once

#include <QScrollArea>

class QLayout;

namespace orvel::ui {

// Shows a window's content at its whole size where the screen has room for it and scrolls it
// where it has not (a small screen at a large scale factor), so that no window grows past its
// screen and hides its buttons.
class FittingScrollArea : public QScrollArea {
    Q_OBJECT
public:
    FittingScrollArea(QLayout* content, QWidget* owner);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

}  // namespace orvel::ui

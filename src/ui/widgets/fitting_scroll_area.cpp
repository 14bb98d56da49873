/*
 * Wraps a layout in a scroll area that asks for the content's full size but can shrink to a few
 * rows, scrolling only vertically.
 */
#include "ui/widgets/fitting_scroll_area.h"

#include <QLayout>
#include <QScrollBar>
#include <QStyle>

namespace orvel::ui {
namespace {

constexpr int MinimumRows = 4;

}  // namespace

FittingScrollArea::FittingScrollArea(QLayout* content, QWidget* owner) : QScrollArea(owner) {
    auto* inner = new QWidget(this);
    inner->setLayout(content);
    // The layout's margins are zeroed, so the content sits flush against the area.
    content->setContentsMargins(0, 0, 0, 0);
    setWidget(inner);
    // Resizable, so the content always stretches to the area's width and never needs a horizontal
    // bar.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The owner's own colours show through, as they did without the scroll area.
    setBackgroundRole(QPalette::Window);
    inner->setBackgroundRole(QPalette::Window);
}

// Asking for the content's own size means no scroll bar appears wherever the screen has room.
QSize FittingScrollArea::sizeHint() const { return widget()->sizeHint(); }

QSize FittingScrollArea::minimumSizeHint() const {
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The minimum is wide enough for the content plus a vertical bar and tall enough for four text
    // rows.
    return {widget()->minimumSizeHint().width() + scrollBar, fontMetrics().height() * MinimumRows};
}

}  // namespace orvel::ui

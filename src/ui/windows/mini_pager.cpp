/*
 * Shows one buffered line at a time in a read-only box. The read position is a reference owned by
 * the caller, so every pager advances the same counter.
 */
#include "ui/windows/mini_pager.h"

#include <QPushButton>
#include <algorithm>

#include "ui/widgets/cp932_line_edit.h"
#include "ui/widgets/named.h"
#include "ui/widgets/qt_text.h"

namespace orvel::ui {

MiniPager::MiniPager(bool colour, const MessageBuffer& messages, std::uint32_t& pagerPosition, QWidget* owner)
    : MiniWindow(QStringLiteral("Microsoft(c) Visual Pager"), {100, 140}, {267, 10}, owner),
      messages_(messages),
      position_(pagerPosition),
      box_(Named(new Cp932LineEdit(MessageLineMax, this), "pagerEdit", QStringLiteral("Pager"))) {
    setObjectName(QStringLiteral("miniPager"));
    box_->setReadOnly(true);
    if (colour) box_->setColours(Qt::black, QColor(254, 219, 234));
    connect(addRow(box_, QStringLiteral("next"), "nextButton"), &QPushButton::clicked, this, &MiniPager::next);
    const std::uint32_t count = messages_.Count();
    // Opens on the newest line; with an empty buffer the box stays empty.
    if (count > 0) showLine(count - 1);
    // Setting the position to the count means the first "next" can only show a line that arrives
    // after opening.
    position_ = count;
}

// One row: the breaks inside a notice line read as spaces.
void MiniPager::showLine(std::uint32_t index) {
    box_->setText(FromCp932(messages_.Line(index)).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    box_->setCursorPosition(0);
}

void MiniPager::next() {
    // Lines below First() are no longer in the buffer: position 3 with First() at 5 moves to 5
    // before reading.
    position_ = std::max(position_, messages_.First());
    // At the end a click does nothing and keeps the position, so a newly arrived line is the next
    // one shown.
    if (position_ >= messages_.Count()) return;
    showLine(position_++);
}

}  // namespace orvel::ui

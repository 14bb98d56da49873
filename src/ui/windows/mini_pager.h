#pragma once

#include <cstdint>

#include "net/message_buffer.h"
#include "ui/windows/mini_window.h"

namespace orvel::ui {

class Cp932LineEdit;

// "Microsoft(c) Visual Pager": a disguised one-line reader. It opens on the newest line and
// sets the position to the line count; "next" shows the line at the position and moves on,
// while lines are left. The position belongs to the caller, shared by every pager.
class MiniPager : public MiniWindow {
    Q_OBJECT
public:
    MiniPager(bool colour, const MessageBuffer& messages, std::uint32_t& pagerPosition, QWidget* owner);

private:
    void showLine(std::uint32_t index);
    void next();

    const MessageBuffer& messages_;
    std::uint32_t& position_;
    Cp932LineEdit* box_;
};

}  // namespace orvel::ui

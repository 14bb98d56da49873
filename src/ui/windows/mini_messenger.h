#pragma once

#include <functional>
#include <string>

#include "ui/windows/mini_window.h"

namespace orvel::ui {

class Cp932LineEdit;

// "Microsoft(c) Visual Console": a disguised one-line chat input. "send" hands the typed
// cp932 text to `send` and empties the box when it returns true; false (no connection) keeps
// the text. An empty box sends nothing.
class MiniMessenger : public MiniWindow {
    Q_OBJECT
public:
    using SendFunction = std::function<bool(const std::string& cp932Text)>;

    MiniMessenger(bool colour, SendFunction send, QWidget* owner);

private:
    void sendTyped();

    SendFunction send_;
    Cp932LineEdit* box_;
};

}  // namespace orvel::ui

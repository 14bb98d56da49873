#pragma once

#include <functional>
#include <string>

namespace orvel::ui {

// Writes a store to its file; false with `error` set when it could not. The dialogs only say
// when to save; where and how is the caller's business.
using SaveFunction = std::function<bool(std::string& error)>;

}  // namespace orvel::ui

#include "net/state.h"

namespace orvel {

void AppendSystemLine(OrvelState& state, std::string_view line) {
    state.messages.Append(line);
    state.ui.MessagesAdded();
}

}  // namespace orvel

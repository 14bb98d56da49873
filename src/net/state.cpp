/*
 * Reports to the user either as a system line appended to the shared message buffer, with the
 * window told, or as a message box.
 */
#include "net/state.h"

#include "net/texts.h"

namespace orvel {

void AppendSystemLine(OrvelState& state, std::string_view line) {
    state.messages.Append(line);
    state.ui.MessagesAdded();
}

void Tell(OrvelState& state, std::string_view utf8Text, std::string_view utf8Caption, BoxIcon icon) {
    state.ui.ShowMessageBox({Text(utf8Text), Text(utf8Caption), icon, BoxButtons::Ok});
}

}  // namespace orvel

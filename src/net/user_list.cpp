/*
 * Gathers the server's handle name and the online address-book entries under the session mutex,
 * mirrors them into the participant table and returns the sealed user-list message.
 */
#include "net/user_list.h"

#include <vector>

namespace orvel {

std::string BuildUserListMessage(OrvelState& state) {
    std::vector<std::string> names{state.Settings().Get(field::handleName)};
    MutexLock lock(state.sessionMutex);
    const AddressBook& book = state.addressBook.book;
    // The own name already takes one slot, so at most 12 entries are added.
    for (int i = 0; i < book.Count() && names.size() < ParticipantCapacity; ++i)
        if (book.Entry(i).online == 1) names.push_back(book.Entry(i).Name());
    // Cleared first, so slots past the new count hold no name from an earlier list.
    state.participantNames = ParticipantNames{};
    for (std::size_t i = 0; i < names.size(); ++i) state.participantNames[i] = names[i];
    return MakeUserList(names);
}

}  // namespace orvel

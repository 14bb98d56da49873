/*
 * Looks up a session's address-book entry by the mark kept in its slotIndex field together with
 * its online flag, returning the first match or -1, and removes entries whose secret key is the
 * guest placeholder.
 */
#include "net/session_entries.h"

#include "cipher/constant_keys.h"

namespace orvel {
namespace {

// Linear scan in book order, so when several entries match, the lowest index wins.
template <typename Matches>
int FindEntry(const AddressBook& book, Matches matches) {
    for (int i = 0; i < book.Count(); ++i)
        if (matches(book.Entry(i))) return i;
    return -1;
}

}  // namespace

int FindMemberEntry(const AddressBook& book, std::uint32_t slot) {
    return FindEntry(book, [slot](const AddressBookEntry& e) { return e.online == 1 && e.slotIndex == slot; });
}

int FindMarkedEntry(const AddressBook& book, std::uint32_t mark) {
    return FindEntry(book, [mark](const AddressBookEntry& e) { return e.online == 0 && e.slotIndex == mark; });
}

int FindOnlineEntry(const AddressBook& book) {
    return FindEntry(book, [](const AddressBookEntry& e) { return e.online == 1; });
}

bool IsGuestEntry(const AddressBookEntry& entry) { return entry.SecretKey() == GuestPlaceholderKey; }

// Indexes out of range, including -1 from a failed lookup, are ignored, so a lookup result can be
// passed straight in.
void DropIfGuest(AddressBook& book, int index) {
    if (index >= 0 && index < book.Count() && IsGuestEntry(book.Entry(index))) book.Remove(index);
}

}  // namespace orvel

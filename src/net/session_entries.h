#pragma once

#include <cstdint>

#include "store/address_book.h"

// Sessions find their address-book entry by a mark in its slotIndex field, not by its index:
// friends may be deleted or reordered in the editor, and guests come and go, while sessions run.
// Every function here expects the caller to hold the state's session lock.
namespace orvel {

// Marks of callers being admitted; members use their place in the room (0 to 11).
inline constexpr std::uint32_t FirstAdmissionMark = 1000;

// The online entry of the member in `slot`, or -1.
int FindMemberEntry(const AddressBook& book, std::uint32_t slot);
// The offline entry an admission has marked, or -1.
int FindMarkedEntry(const AddressBook& book, std::uint32_t mark);
// The one online entry of a client: its server.
int FindOnlineEntry(const AddressBook& book);

// A guest's entry lives as long as its session; a friend's stays.
bool IsGuestEntry(const AddressBookEntry& entry);
void DropIfGuest(AddressBook& book, int index);

}  // namespace orvel

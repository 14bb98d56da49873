#pragma once

#include <filesystem>
#include <string>

#include "store/address_book.h"
#include "store/settings_file.h"

namespace orvel {

// Saves the settings and the address book enciphered with the own key they hold, as one step:
// both files are written and flushed before either replaces its old one, so a new own key never
// stands beside a book enciphered with the old one. Whatever changes the own key saves this way.
// An empty book is skipped as SaveAddressBook skips it.
bool SaveSettingsAndAddressBook(const std::filesystem::path& dir, const StoredSettings& settings,
                                const StoredAddressBook& book, std::string& error);

}  // namespace orvel

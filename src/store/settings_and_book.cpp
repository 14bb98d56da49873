/*
 * Saves the settings file, and the address book file when there is one to write, together through
 * ReplaceFiles.
 */
#include "store/settings_and_book.h"

#include <vector>

#include "store/file_io.h"

namespace orvel {

bool SaveSettingsAndAddressBook(const std::filesystem::path& dir, const StoredSettings& settings,
                                const StoredAddressBook& book, std::string& error) {
    const std::vector<std::uint8_t> settingsImage = SettingsFileImage(settings);
    // The book is enciphered with the own key of the settings being saved; when bookImage holds no
    // value, the book file is left as it is.
    const auto bookImage = AddressBookFileImage(dir, settings.record.Get(field::ownKey), book);
    std::vector<FileImage> files{{dir / SettingsFileName, settingsImage}};
    if (bookImage) files.push_back({dir / AddressBookFileName, *bookImage});
    return ReplaceFiles(files, error);
}

}  // namespace orvel

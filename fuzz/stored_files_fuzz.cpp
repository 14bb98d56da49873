// The loaders of the stored files: a copied file comes from someone else. The first byte picks
// the file; the rest is its content, of any length.
#include "cipher/constant_keys.h"
#include "store/address_book.h"
#include "store/preferences.h"
#include "store/settings_file.h"
#include "store/user_dictionary.h"

namespace {

using namespace orvel;

// The key the book seeds were enciphered with; any key reaches the same code.
constexpr Key BookKey{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};

void LoadSettingsFile(std::span<const std::uint8_t> bytes) {
    StoredSettings settings;
    DecodeSettingsFile(bytes, settings);
    for (const TextField& f : {field::handleName, field::chatName, field::arrivalMessage, field::appPath, field::returnPassword})
        if (settings.record.Get(f).size() > f.maxBytes) __builtin_trap();
    // What was read is what a save writes back.
    if (bytes.size() >= SettingsFileSize && !std::equal(bytes.begin(), bytes.begin() + SettingsFileSize,
                                                        SettingsFileImage(settings).begin()))
        __builtin_trap();
}

void LoadBookFile(std::span<const std::uint8_t> bytes) {
    StoredAddressBook stored;
    DecodeAddressBookFile(bytes, BookKey, stored);
    const AddressBook& book = stored.book;
    if (book.Count() < 0 || book.Count() > AddressBookCapacity) __builtin_trap();
    for (int i = 0; i < book.Count(); ++i)
        if (book.Entry(i).Name().size() > NameMaxBytes || book.Entry(i).IsGuest()) __builtin_trap();
}

void LoadDictionaryFile(std::span<const std::uint8_t> bytes) {
    UserDictionary dictionary;
    DecodeDictionaryFile(bytes, dictionary);
    if (dictionary.Count() > PhraseCapacity) __builtin_trap();
    for (std::size_t i = 0; i < dictionary.Count(); ++i)
        if (dictionary.Phrase(i).size() > PhraseMaxBytes) __builtin_trap();
}

// What was read is what a save writes back, once the saved text is read again.
void LoadPreferencesFile(std::span<const std::uint8_t> bytes) {
    const std::string text = Preferences::FromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())).Text();
    if (Preferences::FromText(text).Text() != text) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> content(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0: LoadSettingsFile(content); break;
        case 1: LoadBookFile(content); break;
        case 2: LoadPreferencesFile(content); break;
        default: LoadDictionaryFile(content); break;
    }
    return 0;
}

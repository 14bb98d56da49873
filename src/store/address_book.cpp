/*
 * Maps each address-book entry to and from its fixed 116-byte record and keeps the book as a
 * packed array plus a count. The file holds a 4-byte plain count followed by one enciphered block:
 * all 50 records, unused slots included, then a 1000-byte tail that is carried through unchanged.
 * Loading decodes the whole block and drops guest entries. Saving drops guests from a copy,
 * encodes everything and replaces the file atomically, but skips writing an empty book when no
 * file exists yet.
 */
#include "store/address_book.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cipher/cipher_bytes.h"
#include "cipher/constant_keys.h"
#include "store/cp932.h"
#include "store/file_io.h"
#include "store/little_endian.h"

namespace orvel {
namespace {

// Copies the whole array at `offset`; the offsets used by Encode and Decode must match the record
// layout.
template <std::size_t N>
void Put(std::uint8_t* out, std::size_t offset, const std::array<std::uint8_t, N>& bytes) {
    std::copy(bytes.begin(), bytes.end(), out + offset);
}

template <std::size_t N>
void Take(const std::uint8_t* in, std::size_t offset, std::array<std::uint8_t, N>& bytes) {
    std::copy_n(in + offset, N, bytes.begin());
}

}  // namespace

// Stops at the first zero or at 40 bytes. The last byte of the 41-byte field is never read.
std::string AddressBookEntry::Name() const {
    return std::string(TextUpTo(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()), NameMaxBytes));
}

// Clears the whole field, so a shorter name leaves no tail of the old one. Because at most 40
// bytes are written, the field keeps at least one zero.
bool AddressBookEntry::SetName(std::string_view text) {
    if (text.size() > NameMaxBytes || text.find('\0') != std::string_view::npos) return false;
    name.fill(0);
    std::copy(text.begin(), text.end(), name.begin());
    return true;
}

// The key field holds KeySize bytes and then one extra byte, which SetSecretKey keeps zero.
Key AddressBookEntry::SecretKey() const {
    Key secret{};
    std::copy_n(key.begin(), KeySize, secret.begin());
    return secret;
}

bool AddressBookEntry::IsGuest() const { return SecretKey() == GuestPlaceholderKey; }

void AddressBookEntry::SetSecretKey(const Key& secret) {
    std::copy(secret.begin(), secret.end(), key.begin());
    key[KeySize] = 0;
}

// Each offset is the previous one plus that field's size. For example, 4 + 41 = 45 and 45 + 9 =
// 54, and the last field ends at 80 + 36 = 116, the entry size.
void AddressBookEntry::Encode(std::uint8_t* out) const {
    PutU32(out, 0, online);
    Put(out, 4, name);
    Put(out, 45, key);
    Put(out, 54, sessionKey1);
    Put(out, 62, reserved62);
    PutU32(out, 64, static_cast<std::uint32_t>(socket));
    PutU32(out, 68, slotIndex);
    Put(out, 72, sessionKey2);
    Put(out, 80, reserved80);
}

AddressBookEntry AddressBookEntry::Decode(const std::uint8_t* in) {
    AddressBookEntry e;
    e.online = GetU32(in, 0);
    Take(in, 4, e.name);
    Take(in, 45, e.key);
    Take(in, 54, e.sessionKey1);
    Take(in, 62, e.reserved62);
    // The stored word is read back as a signed socket value, so a value written by Encode
    // round-trips unchanged.
    e.socket = static_cast<std::int32_t>(GetU32(in, 64));
    e.slotIndex = GetU32(in, 68);
    Take(in, 72, e.sessionKey2);
    Take(in, 80, e.reserved80);
    return e;
}

// The checks run in a fixed order: Full, then BadKey, then EmptyName, then NameTooLong. A key such
// as "abcdefghij" is stored as "abcdefgh", while a zero in the first KeySize bytes is refused. On
// any refusal the count is unchanged.
AddressBook::AddResult AddressBook::Add(std::string_view name, std::string_view key) {
    if (addressBookCount_ >= AddressBookCapacity) return AddResult::Full;
    if (key.substr(0, KeySize).find('\0') != std::string_view::npos || key.size() < KeySize) return AddResult::BadKey;
    if (name.empty()) return AddResult::EmptyName;
    // The slot at the current count is reused, so any fields Add does not set keep whatever that
    // slot held before.
    AddressBookEntry& entry = entries_[static_cast<std::size_t>(addressBookCount_)];
    if (!entry.SetName(name)) return AddResult::NameTooLong;
    Key secret{};
    std::copy_n(key.begin(), KeySize, secret.begin());
    entry.SetSecretKey(secret);
    ++addressBookCount_;
    return AddResult::Added;
}

// Shifts every later record down by one. In the slot that falls out of use, only the name and key
// are cleared; its other fields keep their bytes.
bool AddressBook::Remove(int index) {
    if (index < 0 || index >= addressBookCount_) return false;
    const auto last = static_cast<std::size_t>(addressBookCount_ - 1);
    for (auto i = static_cast<std::size_t>(index); i < last; ++i) entries_[i] = entries_[i + 1];
    entries_[last].name.fill(0);
    entries_[last].key.fill(0);
    --addressBookCount_;
    return true;
}

// Compares the stored name as cut by Name(), byte for byte.
int AddressBook::Find(std::string_view name) const {
    for (int i = 0; i < addressBookCount_; ++i)
        if (entries_[static_cast<std::size_t>(i)].Name() == name) return i;
    return -1;
}

// A damaged file count is clamped into range, so -1 becomes 0 and 70 becomes 50.
void AddressBook::SetCount(int count) { addressBookCount_ = std::clamp(count, 0, AddressBookCapacity); }

namespace {

// Both passes are the same XOR, so one routine enciphers and deciphers.
void CipherBlock(std::span<std::uint8_t> block, const Key& ownKey) {
    FileBlockCipher(block, AddressBookFilePair.first, AddressBookFilePair.second);
    FileBlockCipher(block, AddressBookFileKeyE, ownKey);
}

// A guest's entry lives as long as its session; only friends belong in the file.
void DropGuests(AddressBook& book) {
    // Runs from the end because Remove shifts later entries down. An upward loop would skip the
    // entry that moves into the removed index.
    for (int i = book.Count() - 1; i >= 0; --i)
        if (book.Entry(i).IsGuest()) book.Remove(i);
}

}  // namespace

// A Missing file gives an empty book and true. A Failed read sets `error` and leaves `stored`
// unchanged.
bool LoadAddressBook(const std::filesystem::path& dir, const Key& ownKey, StoredAddressBook& stored, std::string& error) {
    const FileRead file = ReadFilePrefix(dir / AddressBookFileName, AddressBookFileSize);
    if (file.status == FileRead::Status::Failed) {
        error = file.error;
        return false;
    }
    stored = StoredAddressBook{};
    if (file.status == FileRead::Status::Read) DecodeAddressBookFile(file.bytes, ownKey, stored);
    return true;
}

void DecodeAddressBookFile(std::span<const std::uint8_t> bytes, const Key& ownKey, StoredAddressBook& stored) {
    stored = StoredAddressBook{};
    if (bytes.size() < 4) return;
    // A damaged count must never index past the table.
    stored.book.SetCount(static_cast<std::int32_t>(GetU32(bytes.data(), 0)));
    // A full file gives 6804 − 4 = 6800 supplied bytes, exactly 50 × 116 + 1000. Longer input is
    // ignored past that size, and a 100-byte input gives 96.
    const std::size_t supplied = std::min(bytes.size(), AddressBookFileSize) - 4;
    std::vector<std::uint8_t> block(AddressBookBlockSize, 0);
    std::copy_n(bytes.begin() + 4, supplied, block.begin());
    CipherBlock(std::span(block).first(supplied), ownKey);  // what a short file lacks stays zero
    // All 50 records are decoded, even those past the count, so their bytes survive the next save.
    for (std::size_t i = 0; i < AddressBookCapacity; ++i)
        stored.book.Entries()[i] = AddressBookEntry::Decode(block.data() + i * AddressBookEntrySize);
    std::copy_n(block.begin() + AddressBookCapacity * AddressBookEntrySize, AddressBookTailSize, stored.tail.begin());
    DropGuests(stored.book);  // an older program saved them
}

std::optional<std::vector<std::uint8_t>> AddressBookFileImage(const std::filesystem::path& dir, const Key& ownKey,
                                                              const StoredAddressBook& stored) {
    // Works on a copy, so the caller's book keeps its guests.
    AddressBook book = stored.book;
    DropGuests(book);
    std::error_code ignored;
    // If the existence check itself fails, `exists` reports false, so an empty book is skipped
    // then as well.
    if (book.Count() == 0 && !std::filesystem::exists(dir / AddressBookFileName, ignored)) return std::nullopt;
    std::vector<std::uint8_t> image(AddressBookFileSize, 0);
    // The count is written in plain form outside the enciphered block, where DecodeAddressBookFile
    // reads it first.
    PutU32(image.data(), 0, static_cast<std::uint32_t>(book.Count()));
    std::uint8_t* block = image.data() + 4;
    for (std::size_t i = 0; i < AddressBookCapacity; ++i) book.Entries()[i].Encode(block + i * AddressBookEntrySize);
    std::copy(stored.tail.begin(), stored.tail.end(), block + AddressBookCapacity * AddressBookEntrySize);
    CipherBlock(std::span(block, AddressBookBlockSize), ownKey);
    return image;
}

SaveOutcome SaveAddressBook(const std::filesystem::path& dir, const Key& ownKey, const StoredAddressBook& stored,
                            std::string& error) {
    const auto image = AddressBookFileImage(dir, ownKey, stored);
    if (!image) return SaveOutcome::Skipped;
    return ReplaceFile(dir / AddressBookFileName, *image, error) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

}  // namespace orvel

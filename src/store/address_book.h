#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/key.h"
#include "store/save_outcome.h"

namespace orvel {

inline constexpr std::size_t AddressBookEntrySize = 116;
inline constexpr int AddressBookCapacity = 50;
inline constexpr std::size_t NameMaxBytes = 40;

// One friend, in the stored 116-byte layout; every byte, the unused ones included, survives a
// load and a save.
struct AddressBookEntry {
    std::uint32_t online = 0;
    std::array<std::uint8_t, 41> name{};
    std::array<std::uint8_t, 9> key{};
    Key sessionKey1{};
    std::array<std::uint8_t, 2> reserved62{};
    std::int32_t socket = 0;
    std::uint32_t slotIndex = 0;
    Key sessionKey2{};
    std::array<std::uint8_t, 36> reserved80{};

    std::string Name() const;
    // False (and no change) for a name over 40 bytes or holding a zero byte.
    bool SetName(std::string_view text);
    Key SecretKey() const;
    void SetSecretKey(const Key& secret);
    // A guest login's entry: it holds the placeholder key instead of a friend's.
    bool IsGuest() const;

    void Encode(std::uint8_t* out) const;
    static AddressBookEntry Decode(const std::uint8_t* in);
};

class AddressBook {
public:
    enum class AddResult { Added, Full, BadKey, EmptyName, NameTooLong };

    int Count() const { return addressBookCount_; }
    const AddressBookEntry& Entry(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    AddressBookEntry& Entry(int index) { return entries_.at(static_cast<std::size_t>(index)); }

    // The editor's rules: 50 at most, a key of exactly 8 bytes (a longer one counts by its first
    // 8), a name that is not empty. The entry's other fields keep what they held.
    AddResult Add(std::string_view name, std::string_view key);
    // Moves the later entries down by one whole record; false for an index not in use.
    bool Remove(int index);
    // The first entry in use whose name is exactly `name`, or -1.
    int Find(std::string_view name) const;

    // For the file and for code that appends entries itself (guest logins).
    std::array<AddressBookEntry, AddressBookCapacity>& Entries() { return entries_; }
    const std::array<AddressBookEntry, AddressBookCapacity>& Entries() const { return entries_; }
    void SetCount(int count);

private:
    std::array<AddressBookEntry, AddressBookCapacity> entries_{};
    int addressBookCount_ = 0;
};

inline constexpr char AddressBookFileName[] = "scf.bsc";
inline constexpr std::size_t AddressBookTailSize = 1000;
inline constexpr std::size_t AddressBookBlockSize = AddressBookCapacity * AddressBookEntrySize + AddressBookTailSize;
inline constexpr std::size_t AddressBookFileSize = 4 + AddressBookBlockSize;

struct StoredAddressBook {
    AddressBook book;
    std::array<std::uint8_t, AddressBookTailSize> tail{};
};

// Reads "scf.bsc" deciphered with `ownKey`. A missing file leaves an empty book and is no error.
bool LoadAddressBook(const std::filesystem::path& dir, const Key& ownKey, StoredAddressBook& stored, std::string& error);

// The file's bytes into a book; a short input reads as zero where it ends. Guest entries are
// dropped.
void DecodeAddressBookFile(std::span<const std::uint8_t> bytes, const Key& ownKey, StoredAddressBook& stored);

// The bytes of the file for `dir`, guest entries left out; nothing when there is nothing to
// write (see SaveAddressBook).
std::optional<std::vector<std::uint8_t>> AddressBookFileImage(const std::filesystem::path& dir, const Key& ownKey,
                                                              const StoredAddressBook& stored);

// Guest entries are left out. An empty book is not written over nothing: the file is only
// created once it has a friend. An empty book does replace an existing file, so that deleted
// friends stay deleted.
SaveOutcome SaveAddressBook(const std::filesystem::path& dir, const Key& ownKey, const StoredAddressBook& stored,
                            std::string& error);

}  // namespace orvel

/*
 * Keeps the stock phrases in 70 fixed slots of 51 bytes and converts them to and from the
 * dictionary file: a 4-byte marker, a 4-byte count and then every slot, all little-endian. Add
 * fills the slot after the last used one and Remove shifts the later slots down, so the used slots
 * stay at the front. LoadDictionary reads at most the file size and decodes it; SaveDictionary
 * writes the full image through ReplaceFile.
 */
#include "store/user_dictionary.h"

#include <algorithm>
#include <vector>

#include "store/cp932.h"
#include "store/file_io.h"
#include "store/little_endian.h"

namespace orvel {

std::string UserDictionary::Phrase(std::size_t index) const {
    const auto& slot = slots_.at(index);
    // at throws std::out_of_range for an index of 70 or more; an index below 70 is read even when
    // it is at or past Count.
    return std::string(TextUpTo(std::string_view(reinterpret_cast<const char*>(slot.data()), slot.size()), PhraseMaxBytes));
}

UserDictionary::AddResult UserDictionary::Add(std::string_view phrase) {
    if (phrase.empty()) return AddResult::Empty;
    // Full is checked before TooLong, so a long phrase added to a full dictionary reports Full.
    if (phraseCount_ >= PhraseCapacity) return AddResult::Full;
    if (phrase.size() > PhraseMaxBytes || phrase.find('\0') != std::string_view::npos) return AddResult::TooLong;
    auto& slot = slots_[phraseCount_];
    slot.fill(0);
    // The slot is zeroed first, so a 50-byte phrase still leaves the 51st byte as its terminator.
    std::copy(phrase.begin(), phrase.end(), slot.begin());
    ++phraseCount_;
    return AddResult::Added;
}

bool UserDictionary::Remove(std::size_t index) {
    if (index >= phraseCount_) return false;
    // Example: removing index 1 of 3 moves slot 2 into slot 1 and then zeroes slot 2.
    for (std::size_t i = index; i + 1 < phraseCount_; ++i) slots_[i] = slots_[i + 1];
    slots_[phraseCount_ - 1].fill(0);
    --phraseCount_;
    return true;
}

void UserDictionary::SetCount(std::uint32_t count) {
    // A count from the file above 70 is capped, so Count never passes the number of slots.
    phraseCount_ = std::min<std::uint32_t>(count, PhraseCapacity);
}

bool LoadDictionary(const std::filesystem::path& dir, UserDictionary& dictionary, std::string& error) {
    const FileRead file = ReadFilePrefix(dir / DictionaryFileName, DictionaryFileSize);
    if (file.status == FileRead::Status::Failed) {
        error = file.error;
        return false;
    }
    // The reset comes after the failure return, so a read error leaves the caller's phrases
    // untouched, while a missing file leaves the dictionary empty.
    dictionary = UserDictionary{};
    if (file.status == FileRead::Status::Read) DecodeDictionaryFile(file.bytes, dictionary);
    return true;
}

void DecodeDictionaryFile(std::span<const std::uint8_t> bytes, UserDictionary& dictionary) {
    dictionary = UserDictionary{};
    // The marker at offset 0 is not checked; a file under 8 bytes has no count and leaves the
    // dictionary empty.
    if (bytes.size() < 8) return;
    dictionary.SetCount(GetU32(bytes.data(), 4));
    std::vector<std::uint8_t> slots(PhraseCapacity * PhraseSlotSize, 0);
    // Copies what follows the header, up to the file size, and a short file leaves the remaining
    // slots zero: a 59-byte file fills slot 0 and leaves slots 1 to 69 empty.
    std::copy_n(bytes.begin() + 8, std::min(bytes.size(), DictionaryFileSize) - 8, slots.begin());
    for (std::size_t i = 0; i < PhraseCapacity; ++i)
        std::copy_n(slots.begin() + static_cast<std::ptrdiff_t>(i * PhraseSlotSize), PhraseSlotSize,
                    dictionary.Slots()[i].begin());
}

std::vector<std::uint8_t> DictionaryFileImage(const UserDictionary& dictionary) {
    std::vector<std::uint8_t> image(DictionaryFileSize, 0);
    PutU32(image.data(), 0, DictionaryMarker);
    PutU32(image.data(), 4, dictionary.Count());
    for (std::size_t i = 0; i < PhraseCapacity; ++i)
        std::copy(dictionary.Slots()[i].begin(), dictionary.Slots()[i].end(), image.begin() + 8 + static_cast<std::ptrdiff_t>(i * PhraseSlotSize));
    return image;
}

bool SaveDictionary(const std::filesystem::path& dir, const UserDictionary& dictionary, std::string& error) {
    return ReplaceFile(dir / DictionaryFileName, DictionaryFileImage(dictionary), error);
}

}  // namespace orvel

#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

inline constexpr std::size_t PhraseCapacity = 70;
inline constexpr std::size_t PhraseSlotSize = 51;
inline constexpr std::size_t PhraseMaxBytes = 50;
inline constexpr char DictionaryFileName[] = "userdata.dat";
inline constexpr std::size_t DictionaryFileSize = 8 + PhraseCapacity * PhraseSlotSize;
inline constexpr std::uint32_t DictionaryMarker = 85;

// The stock phrases, in their stored 51-byte slots.
class UserDictionary {
public:
    enum class AddResult { Added, Empty, Full, TooLong };

    std::uint32_t Count() const { return phraseCount_; }
    std::string Phrase(std::size_t index) const;
    AddResult Add(std::string_view phrase);
    bool Remove(std::size_t index);

    std::array<std::array<std::uint8_t, PhraseSlotSize>, PhraseCapacity>& Slots() { return slots_; }
    const std::array<std::array<std::uint8_t, PhraseSlotSize>, PhraseCapacity>& Slots() const { return slots_; }
    void SetCount(std::uint32_t count);

private:
    std::array<std::array<std::uint8_t, PhraseSlotSize>, PhraseCapacity> slots_{};
    std::uint32_t phraseCount_ = 0;
};

// A missing file leaves the dictionary empty and is no error.
bool LoadDictionary(const std::filesystem::path& dir, UserDictionary& dictionary, std::string& error);
// The file's bytes and back; a short input reads as zero where it ends.
void DecodeDictionaryFile(std::span<const std::uint8_t> bytes, UserDictionary& dictionary);
std::vector<std::uint8_t> DictionaryFileImage(const UserDictionary& dictionary);
bool SaveDictionary(const std::filesystem::path& dir, const UserDictionary& dictionary, std::string& error);

}  // namespace orvel

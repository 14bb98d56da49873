#pragma once

#include <optional>
#include <string>
#include <string_view>

// Texts stay cp932 bytes inside the program; these convert at the screen, keyboard and terminal.
namespace orvel {

// nullopt when the text holds a character cp932 cannot carry or is not valid UTF-8; `whyNot`
// then names the first such character.
std::optional<std::string> Utf8ToCp932(std::string_view utf8, std::string* whyNot = nullptr);

// For the program's own texts, written in the source as UTF-8; throws std::logic_error if one
// cannot be carried.
std::string Cp932Text(std::string_view utf8);

// For display: a byte that is not valid cp932 shows as U+FFFD instead of being lost silently.
std::string Cp932ToUtf8(std::string_view cp932);

// The bytes of `text` up to its first zero byte or `limit` bytes, whichever comes first.
std::string_view TextUpTo(std::string_view text, std::size_t limit);

}  // namespace orvel

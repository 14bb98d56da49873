#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvel::app {

// What one typed line may hold, in cp932 bytes.
inline constexpr std::size_t InputMaxBytes = 200;

// A line as the room shows it: "name > text".
std::string TypedLine(std::string_view name, std::string_view text);

}  // namespace orvel::app

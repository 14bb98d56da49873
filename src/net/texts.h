#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace orvel {

// One of the program's texts, written here in UTF-8, as cp932 bytes with each "%s" replaced in
// turn by a cp932 argument (a name, a stored message).
std::string Text(std::string_view utf8, std::initializer_list<std::string_view> args = {});

}  // namespace orvel

namespace orvel {

// "　system エラー code 100 - N: …": the line of an admission failure, by its code ("100 - 8").
std::string AdmissionFailureLine(std::string_view code);

}  // namespace orvel

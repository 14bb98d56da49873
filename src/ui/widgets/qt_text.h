#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// The program keeps cp932 bytes; the screen speaks QString.
namespace orvel::ui {

QString FromCp932(std::string_view bytes);

// nullopt when a character of `text` has no cp932 form.
std::optional<std::string> ToCp932(const QString& text);

// The first character of `text` that cp932 cannot carry, or an empty string.
QString FirstUncarriable(const QString& text);

}  // namespace orvel::ui

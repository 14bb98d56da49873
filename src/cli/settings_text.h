#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/settings_record.h"

namespace orvel::cli {

// The record's fields as `name=value` lines, texts in UTF-8. Secrets show as *** unless asked.
std::vector<std::string> DescribeSettings(const SettingsRecord& record, bool showSecrets);

// Sets one field from `name=value` text with the settings dialog's checks; returns the reason
// for a refusal, or nullopt when the field was set.
std::optional<std::string> AssignSetting(SettingsRecord& record, std::string_view assignment);

// Why a typed secret key was refused: typed text has no box that stops at 8 bytes.
inline constexpr char KeyLengthRule[] = "the secret key must be exactly 8 bytes: 8 half-width or 4 full-width characters";

}  // namespace orvel::cli

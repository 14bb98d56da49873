#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "store/settings_record.h"

namespace orvel {

inline constexpr char SettingsFileName[] = "cinf.bsc";
inline constexpr std::size_t SettingsFileSize = 1600;
inline constexpr std::size_t SettingsTailSize = SettingsFileSize - SettingsRecordSize;

// The record and the 580 bytes that follow it in the file, kept from the last load so that a
// save gives back what another writer put there.
struct StoredSettings {
    SettingsRecord record;
    std::array<std::uint8_t, SettingsTailSize> tail{};
};

enum class LoadOutcome {
    Loaded,    // the file was read (a short file's missing bytes read as zero)
    FirstRun,  // there was no file: the setup ran and its record was saved
    Cancelled, // there was no file and the person cancelled the setup: nothing was saved
    Failed,    // the file exists but could not be read, or the first save failed; see error
};

// Asked to fill an all-zero record when there is no settings file yet; false when the person
// cancelled. A cancelled setup saves nothing, so the next start asks again instead of running
// with an empty name and key.
using FirstRunSetup = std::function<bool(SettingsRecord&)>;

LoadOutcome LoadSettings(const std::filesystem::path& dir, StoredSettings& settings, const FirstRunSetup& setup,
                         std::string& error);

// The file's bytes and back; a short or long input is read as far as the file would be.
void DecodeSettingsFile(std::span<const std::uint8_t> bytes, StoredSettings& settings);
std::vector<std::uint8_t> SettingsFileImage(const StoredSettings& settings);

// Writes all 1600 bytes; on failure the old file stays and `error` says why.
bool SaveSettings(const std::filesystem::path& dir, const StoredSettings& settings, std::string& error);

// Fills in the defaults that a zero field stands for (the run-time state beside the record is
// reset by its owner).
void ApplySettingsDefaults(SettingsRecord& record);

// What a first run writes beside the handle name and the key: any server address, the "ov" log
// prefix, no passwords, guests not admitted.
void ApplyFirstRunDefaults(SettingsRecord& record);

}  // namespace orvel

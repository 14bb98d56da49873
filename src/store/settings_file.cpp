/*
 * Loads, decodes, encodes and saves the settings file: a fixed 1600-byte image holding the record
 * and then the tail, passed through FileBlockCipher with SettingsFilePair in both directions.
 * LoadSettings runs the setup and saves at once when the file is missing, and otherwise decodes
 * what it read. The two Apply functions only fill fields of a record and touch no file.
 */
#include "store/settings_file.h"

#include <algorithm>

#include "cipher/cipher_bytes.h"
#include "cipher/constant_keys.h"
#include "store/file_io.h"

namespace orvel {

LoadOutcome LoadSettings(const std::filesystem::path& dir, StoredSettings& settings, const FirstRunSetup& setup,
                         std::string& error) {
    const FileRead file = ReadFilePrefix(dir / SettingsFileName, SettingsFileSize);
    if (file.status == FileRead::Status::Failed) {
        error = file.error;
        return LoadOutcome::Failed;
    }
    if (file.status == FileRead::Status::Missing) {
        // Zeroing both parts first means the setup sees an all-zero record, with nothing left over
        // from the caller's earlier settings.
        settings.record.Clear();
        settings.tail.fill(0);
        // An empty setup function skips the setup, and the zero record is saved as it stands.
        if (setup && !setup(settings.record)) return LoadOutcome::Cancelled;
        // Saving here means the next start finds the file and loads it instead of running the
        // setup again.
        return SaveSettings(dir, settings, error) ? LoadOutcome::FirstRun : LoadOutcome::Failed;
    }
    DecodeSettingsFile(file.bytes, settings);
    return LoadOutcome::Loaded;
}

// Only the bytes the file supplied are deciphered; what a short file lacks reads as zero, so
// every text field still ends within its width.
void DecodeSettingsFile(std::span<const std::uint8_t> bytes, StoredSettings& settings) {
    const std::size_t supplied = std::min(bytes.size(), SettingsFileSize);
    std::array<std::uint8_t, SettingsFileSize> plain{};
    std::copy_n(bytes.begin(), supplied, plain.begin());
    // Only the supplied prefix is deciphered, and the zero fill after it stays zero. Example: a
    // 1000-byte file deciphers 1000 bytes, leaving record bytes 1000 to 1019 and all 580 tail
    // bytes zero.
    FileBlockCipher(std::span(plain).first(supplied), SettingsFilePair.first, SettingsFilePair.second);
    std::copy_n(plain.begin(), SettingsRecordSize, settings.record.Raw().begin());
    std::copy_n(plain.begin() + SettingsRecordSize, SettingsTailSize, settings.tail.begin());
}

std::vector<std::uint8_t> SettingsFileImage(const StoredSettings& settings) {
    std::vector<std::uint8_t> image(SettingsFileSize, 0);
    std::copy(settings.record.Raw().begin(), settings.record.Raw().end(), image.begin());
    std::copy(settings.tail.begin(), settings.tail.end(), image.begin() + SettingsRecordSize);
    FileBlockCipher(image, SettingsFilePair.first, SettingsFilePair.second);
    return image;
}

bool SaveSettings(const std::filesystem::path& dir, const StoredSettings& settings, std::string& error) {
    return ReplaceFile(dir / SettingsFileName, SettingsFileImage(settings), error);
}

void ApplySettingsDefaults(SettingsRecord& record) {
    // A stored 0 becomes the default: 10 minutes for the time signal and 6 clients.
    if (record.Get(field::timeSignalMinutes) == 0) record.Set(field::timeSignalMinutes, 10);
    if (record.Get(field::maxClients) == 0) record.Set(field::maxClients, 6);
    // An empty chat name copies the handle name as it stands now, so handleName must already be
    // set when this runs.
    if (record.Get(field::chatName).empty()) record.Set(field::chatName, record.Get(field::handleName));
    if (record.Get(field::arrivalMessage).empty()) record.Set(field::arrivalMessage, DefaultArrivalMessage());
    if (record.Get(field::leaveMessage).empty()) record.Set(field::leaveMessage, DefaultLeaveMessage());
}

void ApplyFirstRunDefaults(SettingsRecord& record) {
    record.Set(field::defaultServer, "0.0.0.0");
    record.Set(field::logPrefix, "ov");
    record.Set(field::guestPassphrase, "");
    record.Set(field::startupPassword, "");
    record.Set(field::guestAuthOn, 0);
}

}  // namespace orvel

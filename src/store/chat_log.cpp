/*
 * Builds the dated name of the chat-log file and the log's text, then appends the text to that
 * file. The text is a cp932 header carrying the save time, followed by every line, with LF
 * converted to CR LF. SaveChatLogAutomatically consults the settings for both the switch and the
 * prefix before appending.
 */
#include "store/chat_log.h"

#include <cstdio>

#include "store/cp932.h"
#include "store/file_io.h"

namespace orvel {

// If localtime_r fails, the zero-initialized tm is returned unchanged.
std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string ChatLogFileName(std::string_view logPrefix, const std::tm& localNow) {
    char date[32];
    // tm_year counts from 1900 and tm_mon from 0, so both are adjusted before printing.
    std::snprintf(date, sizeof date, "%04d%02d%02d.txt", localNow.tm_year + 1900, localNow.tm_mon + 1, localNow.tm_mday);
    std::string name(logPrefix);
    for (char& c : name)
        if (c == '/') c = '_';
    return name + date;
}

std::string ChatLogText(std::span<const std::string> lines, const std::tm& localNow) {
    char stamp[64];
    // The format string is UTF-8 source text, so the stamp is converted with Cp932Text before it
    // is joined to the header.
    std::snprintf(stamp, sizeof stamp, "%d年%d月%d日 %02d:%02d:%02d", localNow.tm_year + 1900, localNow.tm_mon + 1,
                  localNow.tm_mday, localNow.tm_hour, localNow.tm_min, localNow.tm_sec);
    std::string text = "\n" + Cp932Text("ログ保存日時：") + Cp932Text(stamp) + "\n\n";
    for (const std::string& line : lines) text += line + "\n";
    std::string crlf;
    // The extra eighth only sets the initial capacity for the added CRs; more CRs just cause a
    // reallocation.
    crlf.reserve(text.size() + text.size() / 8);
    // A CR goes before every LF, including any LF inside a stored line.
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

bool AppendChatLog(const std::filesystem::path& file, std::span<const std::string> lines, const std::tm& localNow,
                   std::string& error) {
    return AppendToFile(file, ChatLogText(lines, localNow), error);
}

SaveOutcome SaveChatLogAutomatically(const std::filesystem::path& dir, const SettingsRecord& settings,
                                     std::span<const std::string> lines, const std::tm& localNow, std::string& error) {
    // Any non-zero value switches automatic saving off.
    if (settings.Get(field::noAutoLogSave) != 0) return SaveOutcome::Skipped;
    const std::filesystem::path file = dir / ChatLogFileName(settings.Get(field::logPrefix), localNow);
    return AppendChatLog(file, lines, localNow, error) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

}  // namespace orvel

/*
 * Pure functions behind the main windows: button enabling, the host-information and clock texts,
 * the disconnect-request lookup, the command line and the length-limited phrase append.
 */
#include "app/session_rules.h"

#include <cstdio>

#include "net/texts.h"
#include "net/wire.h"

namespace orvel::app {

ButtonStates SessionButtons(bool serverMode, int connectedCount) {
    const bool connected = connectedCount > 0;
    // For example, a server with no clients gets all four buttons off. A client with no connection
    // gets only connect. Any mode with two connections gets send and disconnect, and removeOne
    // only in server mode.
    return {connected, !serverMode && !connected, connected, serverMode && connected};
}

std::string HostInformation(bool serverMode, std::string_view addressText, int connectedCount, std::uint32_t lineCount) {
    // In single precision, so that 0 lines read 100.000 and 1 line 99.986.
    const float step = 1.0f / 7000.0f;
    // 7000 lines bring the figure to 0.000; the buffer size is measured in lines, not bytes.
    const float remaining = (1.0f - static_cast<float>(lineCount) * step) * 100.0f;
    char percent[32];
    std::snprintf(percent, sizeof percent, "%3.3f", static_cast<double>(remaining));
    if (!serverMode) return Text("クライアントモードで起動しています。\r\n\r\n残りバッファ容量：%s％\r\n", {percent});
    return Text("サーバモードで起動しています。\r\n\r\nあなたのＩＰアドレスは %s です。\r\nＩＰアドレスはクリップボードにコピーしました。\r\n接続クライアント数：%s\r\n残りバッファ容量：%s％\r\n",
                {addressText, std::to_string(connectedCount), percent});
}

std::string ClockCaption(const std::tm& localNow) {
    char time[16];
    // Minutes are zero-padded and the hour is not, so 9:05 and 14:30.
    std::snprintf(time, sizeof time, "%d:%02d", localNow.tm_hour, localNow.tm_min);
    return Text("%s 月 %s日　%s    Orvel　Ver." ORVEL_VERSION,
                {std::to_string(localNow.tm_mon + 1), std::to_string(localNow.tm_mday), time});
}

int DisconnectRequestEntry(const AddressBook& book, std::string_view row, std::string_view handleName) {
    if (row.empty()) return -1;
    // Only the first entry whose name holds the row text decides. With row "ab", entries "xab"
    // then "abc", and handle "x", the result is -1 and "abc" is never tried.
    for (int i = 0; i < book.Count(); ++i) {
        const std::string name = book.Entry(i).Name();
        if (name.find(row) == std::string::npos) continue;
        // An empty handle never marks a row as the user's own.
        const bool ownRow = !handleName.empty() && name.find(handleName) != std::string::npos;
        return ownRow ? -1 : i;
    }
    return -1;
}

CommandLine ParseCommandLine(std::string_view first) {
    CommandLine line;
    if (first.empty()) return line;
    // "S" only switches mode; any other first letter leaves both defaults.
    if (first[0] == 'S' || first[0] == 's') line.startInClientMode = true;
    if (first[0] == 'C' || first[0] == 'c') {
        line.startInClientMode = true;
        line.connectTo = std::string(first.substr(1, 15));
    }
    return line;
}

std::string AppendWithinLimit(std::string_view input, std::string_view phrase, std::size_t limit) {
    std::string result(input);
    // An input already at or over the limit comes back unchanged, so the subtraction below cannot
    // wrap.
    if (result.size() >= limit) return result;
    // The room left is limit minus the input's size. For example, 198 bytes with limit 200 leave
    // 2, enough for one full-width character.
    result += phrase.substr(0, Cp932Prefix(phrase, limit - result.size()));
    return result;
}

}  // namespace orvel::app

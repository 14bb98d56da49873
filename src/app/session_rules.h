#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "store/address_book.h"

// The rules of the two main windows that need no screen: which buttons a session allows, the
// host information, the clock caption, whom a disconnect request means, the command line.
namespace orvel::app {

struct ButtonStates {
    bool send;        // the chat window's "入力"
    bool connect;     // "接続"
    bool disconnect;  // "切断"
    bool removeOne;   // "切断要求"
};
ButtonStates SessionButtons(bool serverMode, int connectedCount);

// The text of the "ホスト情報" box (cp932); `addressText` is the server's local address text.
std::string HostInformation(bool serverMode, std::string_view addressText, int connectedCount, std::uint32_t lineCount);

// "%d 月 %d日　H:mm    Orvel　Ver.2.5" (cp932).
std::string ClockCaption(const std::tm& localNow);

// The entry a "切断要求" on the participant row `row` removes: the first entry whose name holds
// the row's text, unless that name also holds the server user's own name; -1 for none (an
// empty row, a guest nobody's book names, or the server user's own row).
int DisconnectRequestEntry(const AddressBook& book, std::string_view row, std::string_view handleName);

// The one command-line option: "S"/"s" starts in client mode, "C"/"c" directly followed by an
// address starts in client mode with that address.
struct CommandLine {
    bool startInClientMode = false;
    std::string connectTo;
};
CommandLine ParseCommandLine(std::string_view firstArgument);

// The phrase appended to the input line, cut at a character so the line keeps its byte limit.
std::string AppendWithinLimit(std::string_view input, std::string_view phrase, std::size_t limit);

}  // namespace orvel::app

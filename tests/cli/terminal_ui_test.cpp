// The terminal's writer thread against the threads that add lines and print: every line comes
// out once and in the buffer's order, and nothing is left unwritten at the end.
#include "cli/terminal_ui.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

namespace orvel::cli {
namespace {

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(TerminalUi, EveryLineOnceInOrderFromAnyThread) {
    std::ostringstream out;
    MessageBuffer messages;
    constexpr int Threads = 3, LinesEach = 400;
    {
        TerminalUi ui(out, Answers::Decline);
        ui.Attach(messages);
        std::vector<std::thread> adders;
        for (int t = 0; t < Threads; ++t)
            adders.emplace_back([&, t] {
                for (int i = 0; i < LinesEach; ++i) {
                    messages.Append("chat " + std::to_string(t) + " " + std::to_string(i));
                    ui.MessagesAdded();
                    if (i % 100 == 0) ui.Print("own " + std::to_string(t) + " " + std::to_string(i));
                }
            });
        for (std::thread& adder : adders) adder.join();
        ui.StopWriting();
        ui.Print("after the writer");
    }
    const std::vector<std::string> written = LinesOf(out.str());
    std::vector<std::string> chat;
    int own = 0;
    for (const std::string& line : written) {
        if (line.starts_with("chat ")) chat.push_back(line);
        own += line.starts_with("own ");
    }
    EXPECT_EQ(own, Threads * LinesEach / 100);
    EXPECT_EQ(chat, messages.Snapshot()) << "each buffered line once, in the buffer's order";
    EXPECT_EQ(written.back(), "after the writer");
}

}  // namespace
}  // namespace orvel::cli

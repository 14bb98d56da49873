#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "net/message_buffer.h"
#include "net/user_interface.h"

namespace orvel::cli {

enum class Answers { Ask, Accept, Decline };

// The chat in a terminal: every new line of the message buffer is printed as it arrives, boxes
// as "[caption] text", and Yes/No questions are answered by the options or, one at a time in
// the order asked, by the next line typed. A thread of its own writes to the terminal, so a
// terminal that stops reading (paused with Ctrl-S, a pipe nobody empties) never holds up the
// network thread and with it the room.
class TerminalUi : public UserInterface {
public:
    TerminalUi(std::ostream& out, Answers answers);
    ~TerminalUi() override;
    TerminalUi(const TerminalUi&) = delete;
    TerminalUi& operator=(const TerminalUi&) = delete;

    void Attach(const MessageBuffer& messages) { messages_ = &messages; }
    // Writes out what waits, then writes on the caller's thread; before the buffer goes.
    void StopWriting();

    void ShowMessageBox(MessageBox box, AnswerHandler answer, StillWanted wanted) override;
    void MessagesAdded() override;
    void ListsChanged() override {}
    void SetActivityLamp(bool) override {}

    // A typed line goes here first; true when it answered a pending question.
    bool TakeAnswer(const std::string& line);
    // No more input: pending and later questions are answered No.
    void EndOfInput();
    // A line of the front end's own (UTF-8).
    void Print(const std::string& utf8);

private:
    // A line of the front end's own, or the chat's lines up to `linesUpTo`.
    struct Output {
        std::string text;
        bool chat = false;
        std::uint32_t linesUpTo = 0;
    };
    void Queue(Output output);
    void WriteWaiting();
    void Write(const Output& output);

    std::mutex writeMutex_;
    std::ostream& out_;
    const MessageBuffer* messages_ = nullptr;
    std::uint32_t printed_ = 0;

    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<Output> waiting_;
    bool stopping_ = false;

    struct Question {
        std::string prompt;
        AnswerHandler answer;
        StillWanted wanted;
    };
    // Shows the oldest question still wanted; the caller holds questionMutex_.
    void PromptNext();

    std::mutex questionMutex_;
    Answers answers_;
    bool inputEnded_ = false;
    std::deque<Question> questions_;  // the front one is on the screen
    bool prompting_ = false;

    std::thread writer_;  // last: what it uses is there before it starts
};

// cp932 text for the terminal: UTF-8, CR LF as a line break.
std::string ForTerminal(std::string_view cp932);

}  // namespace orvel::cli

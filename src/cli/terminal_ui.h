#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "net/message_buffer.h"
#include "net/user_interface.h"

namespace orvel::cli {

enum class Answers { Ask, Accept, Decline };

// The chat in a terminal: every new line of the message buffer is printed as it arrives, boxes
// as "[caption] text", and Yes/No questions are answered by the options or, one at a time in
// the order asked, by the next line typed.
class TerminalUi : public UserInterface {
public:
    TerminalUi(std::ostream& out, Answers answers) : out_(out), answers_(answers) {}

    void Attach(const MessageBuffer& messages) { messages_ = &messages; }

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
    std::mutex printMutex_;
    std::ostream& out_;
    const MessageBuffer* messages_ = nullptr;
    std::uint32_t printed_ = 0;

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
};

// cp932 text for the terminal: UTF-8, CR LF as a line break.
std::string ForTerminal(std::string_view cp932);

}  // namespace orvel::cli

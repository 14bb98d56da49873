/*
 * Prints the chat and the front end's own lines through a queue that a writer thread drains, and
 * answers Yes/No boxes. Print and MessagesAdded add Output entries under queueMutex_, and the
 * writer thread takes them in order and writes each one under writeMutex_. That mutex also keeps
 * writes apart once StopWriting has moved writing onto the caller's thread. Questions wait in
 * questions_ under questionMutex_; typed lines reach them through TakeAnswer, EndOfInput answers
 * the rest No, and answer handlers run only after questionMutex_ is released.
 */
#include "cli/terminal_ui.h"

#include <algorithm>

#include "store/cp932.h"

namespace orvel::cli {

std::string ForTerminal(std::string_view cp932) {
    std::string text = Cp932ToUtf8(cp932);
    // Removes the CR of each CR LF; the search resumes at the LF left in its place, so "a\r\nb"
    // becomes "a\nb".
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
    return text;
}

TerminalUi::TerminalUi(std::ostream& out, Answers answers)
    : out_(out), answers_(answers), writer_([this] { WriteWaiting(); }) {}

TerminalUi::~TerminalUi() { StopWriting(); }

void TerminalUi::StopWriting() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queued_.notify_one();
    if (writer_.joinable()) writer_.join();
}

void TerminalUi::Print(const std::string& utf8) { Queue({utf8 + '\n'}); }

void TerminalUi::MessagesAdded() {
    if (messages_) Queue({{}, true, messages_->Count()});
}

void TerminalUi::Queue(Output output) {
    {
        std::lock_guard lock(queueMutex_);
        if (!stopping_) {
            // Chat lines waiting behind each other are one write up to the newest.
            if (output.chat && !waiting_.empty() && waiting_.back().chat) waiting_.back().linesUpTo = output.linesUpTo;
            else waiting_.push_back(std::move(output));
            queued_.notify_one();
            return;
        }
    }
    // Once stopping_ is set, the writer thread has finished or is finishing, so the output is
    // written here on the calling thread.
    Write(output);
}

void TerminalUi::WriteWaiting() {
    std::unique_lock lock(queueMutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping, with everything written
        const Output output = std::move(waiting_.front());
        waiting_.pop_front();
        // The queue lock is released while writing, so a terminal that blocks holds up only this
        // thread and never Queue.
        lock.unlock();
        Write(output);
        lock.lock();
    }
}

void TerminalUi::Write(const Output& output) {
    std::lock_guard lock(writeMutex_);
    if (!output.chat) {
        out_ << output.text << std::flush;
        return;
    }
    printed_ = std::max(printed_, messages_->First());
    for (; printed_ < output.linesUpTo; ++printed_) out_ << ForTerminal(messages_->Line(printed_)) << '\n';
    out_ << std::flush;
}

void TerminalUi::ShowMessageBox(MessageBox box, AnswerHandler answer, StillWanted wanted) {
    const std::string shown = "[" + ForTerminal(box.caption) + "] " + ForTerminal(box.text);
    // A box without Yes/No is only shown, and it is acknowledged with Ok at once.
    if (box.buttons != BoxButtons::YesNo) {
        Print(shown);
        if (answer) answer(BoxAnswer::Ok);
        return;
    }
    {
        std::lock_guard lock(questionMutex_);
        if (answers_ == Answers::Ask && !inputEnded_) {
            questions_.push_back({shown, std::move(answer), std::move(wanted)});
            if (!prompting_) PromptNext();
            return;
        }
    }
    // Accept answers Yes; Decline, or Ask after input has ended, answers No.
    const bool yes = answers_ == Answers::Accept;
    Print(shown + (yes ? " -> yes" : " -> no"));
    if (answer) answer(yes ? BoxAnswer::Yes : BoxAnswer::No);
}

void TerminalUi::PromptNext() {
    while (!questions_.empty() && questions_.front().wanted && !questions_.front().wanted()) questions_.pop_front();
    prompting_ = !questions_.empty();
    if (prompting_) Print(questions_.front().prompt + " (y/n) -- waiting for your answer");
}

bool TerminalUi::TakeAnswer(const std::string& line) {
    AnswerHandler answer;
    {
        std::lock_guard lock(questionMutex_);
        // False lets the caller treat the line as ordinary input.
        if (!prompting_) return false;
        // A question its asker no longer wants still uses up the typed line, so this returns true
        // as well.
        if (questions_.front().wanted && !questions_.front().wanted()) {
            Print("[orvel-cli] that caller has gone; the question is dropped");
            questions_.pop_front();
            PromptNext();
            return true;
        }
        answer = std::move(questions_.front().answer);
        questions_.pop_front();
        PromptNext();
    }
    // The handler is called outside questionMutex_, so a handler that asks again through
    // ShowMessageBox does not wait on the lock held here; an empty line or any first character but
    // y or Y counts as No.
    if (answer) answer(!line.empty() && (line[0] == 'y' || line[0] == 'Y') ? BoxAnswer::Yes : BoxAnswer::No);
    return true;
}

void TerminalUi::EndOfInput() {
    std::deque<Question> unanswered;
    {
        std::lock_guard lock(questionMutex_);
        inputEnded_ = true;
        prompting_ = false;
        unanswered.swap(questions_);
    }
    for (Question& q : unanswered)
        if (q.answer) q.answer(BoxAnswer::No);
}

}  // namespace orvel::cli

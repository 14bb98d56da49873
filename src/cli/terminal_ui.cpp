#include "cli/terminal_ui.h"

#include "store/cp932.h"

namespace orvel::cli {

std::string ForTerminal(std::string_view cp932) {
    std::string text = Cp932ToUtf8(cp932);
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
    return text;
}

void TerminalUi::Print(const std::string& utf8) {
    std::lock_guard lock(printMutex_);
    out_ << utf8 << '\n' << std::flush;
}

void TerminalUi::MessagesAdded() {
    if (!messages_) return;
    std::lock_guard lock(printMutex_);
    for (const std::uint32_t count = messages_->Count(); printed_ < count; ++printed_)
        out_ << ForTerminal(messages_->Line(printed_)) << '\n';
    out_ << std::flush;
}

BoxAnswer TerminalUi::ShowMessageBox(std::string_view text, std::string_view caption, BoxIcon, BoxButtons buttons) {
    const std::string box = "[" + ForTerminal(caption) + "] " + ForTerminal(text);
    if (buttons != BoxButtons::YesNo) {
        Print(box);
        return BoxAnswer::Ok;
    }
    std::unique_lock lock(questionMutex_);
    answered_.wait(lock, [this] { return !asking_; });  // one question at a time
    if (answers_ != Answers::Ask || inputEnded_) {
        const bool yes = answers_ == Answers::Accept;
        Print(box + (yes ? " -> yes" : " -> no"));
        return yes ? BoxAnswer::Yes : BoxAnswer::No;
    }
    asking_ = true;  // the next typed line answers it
    answer_.reset();
    Print(box + " (y/n)");
    answered_.wait(lock, [this] { return answer_.has_value(); });
    const bool yes = *answer_;
    asking_ = false;
    answer_.reset();
    answered_.notify_all();
    return yes ? BoxAnswer::Yes : BoxAnswer::No;
}

bool TerminalUi::TakeAnswer(const std::string& line) {
    std::lock_guard lock(questionMutex_);
    if (!asking_ || answer_) return false;
    answer_ = !line.empty() && (line[0] == 'y' || line[0] == 'Y');
    answered_.notify_all();
    return true;
}

void TerminalUi::EndOfInput() {
    std::lock_guard lock(questionMutex_);
    inputEnded_ = true;
    if (asking_ && !answer_) answer_ = false;
    answered_.notify_all();
}

}  // namespace orvel::cli

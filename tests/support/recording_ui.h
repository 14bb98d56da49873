#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "net/user_interface.h"

namespace orvel::test {

// Records what the core asks of a person and answers Yes/No questions from a script.
class RecordingUi : public UserInterface {
public:
    struct Box {
        std::string text;
        std::string caption;
        BoxIcon icon;
        BoxButtons buttons;
    };

    // Answers to Yes/No questions, in order; when none are left the answer is `fallback`.
    void Answer(BoxAnswer answer) {
        std::lock_guard lock(mutex_);
        answers_.push_back(answer);
    }
    void AnswerByDefault(BoxAnswer answer) {
        std::lock_guard lock(mutex_);
        fallback_ = answer;
    }

    BoxAnswer ShowMessageBox(std::string_view text, std::string_view caption, BoxIcon icon, BoxButtons buttons) override {
        std::lock_guard lock(mutex_);
        boxes_.push_back({std::string(text), std::string(caption), icon, buttons});
        changed_.notify_all();
        if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
        if (answers_.empty()) return fallback_;
        const BoxAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    void MessagesAdded() override {
        std::lock_guard lock(mutex_);
        ++refreshes_;
        changed_.notify_all();
    }
    void ListsChanged() override {
        std::lock_guard lock(mutex_);
        ++listRefreshes_;
        changed_.notify_all();
    }
    void SetActivityLamp(bool) override {}

    std::vector<Box> Boxes() {
        std::lock_guard lock(mutex_);
        return boxes_;
    }
    int Refreshes() {
        std::lock_guard lock(mutex_);
        return refreshes_;
    }
    int ListRefreshes() {
        std::lock_guard lock(mutex_);
        return listRefreshes_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<BoxAnswer> answers_;
    BoxAnswer fallback_ = BoxAnswer::Yes;
    std::vector<Box> boxes_;
    int refreshes_ = 0;
    int listRefreshes_ = 0;
};

}  // namespace orvel::test

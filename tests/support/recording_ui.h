#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "net/user_interface.h"

namespace orvel::test {

// Records what the core asks of a person and answers Yes/No questions from a script, at once
// or, once held, when the test says so.
class RecordingUi : public UserInterface {
public:
    using Box = MessageBox;

    // Answers to Yes/No questions, in order; when none are left the answer is `fallback`.
    void Answer(BoxAnswer answer) {
        std::lock_guard lock(mutex_);
        answers_.push_back(answer);
    }
    void AnswerByDefault(BoxAnswer answer) {
        std::lock_guard lock(mutex_);
        fallback_ = answer;
    }
    // Questions wait until AnswerHeld(); a question no longer wanted is dropped then.
    void HoldQuestions() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    int HeldQuestions() {
        std::lock_guard lock(mutex_);
        int wanted = 0;
        for (const Held& h : held_) wanted += !h.wanted || h.wanted() ? 1 : 0;
        return wanted;
    }
    // Answers the oldest held question that is still wanted; false when there is none.
    bool AnswerHeld(BoxAnswer answer) {
        AnswerHandler handler;
        {
            std::lock_guard lock(mutex_);
            while (!held_.empty() && held_.front().wanted && !held_.front().wanted()) held_.pop_front();
            if (held_.empty()) return false;
            handler = std::move(held_.front().answer);
            held_.pop_front();
        }
        handler(answer);
        return true;
    }

    void ShowMessageBox(MessageBox box, AnswerHandler answer, StillWanted wanted) override {
        BoxAnswer given = BoxAnswer::Ok;
        {
            std::lock_guard lock(mutex_);
            boxes_.push_back(box);
            if (!answer) return;
            if (box.buttons == BoxButtons::YesNo && holding_) {
                held_.push_back({std::move(answer), std::move(wanted)});
                return;
            }
            if (box.buttons == BoxButtons::YesNo) {
                given = answers_.empty() ? fallback_ : answers_.front();
                if (!answers_.empty()) answers_.pop_front();
            }
        }
        answer(given);
    }
    void MessagesAdded() override {
        std::lock_guard lock(mutex_);
        ++refreshes_;
    }
    void ListsChanged() override {
        std::lock_guard lock(mutex_);
        ++listRefreshes_;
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
    struct Held {
        AnswerHandler answer;
        StillWanted wanted;
    };

    std::mutex mutex_;
    std::deque<BoxAnswer> answers_;
    BoxAnswer fallback_ = BoxAnswer::Yes;
    bool holding_ = false;
    std::deque<Held> held_;
    std::vector<Box> boxes_;
    int refreshes_ = 0;
    int listRefreshes_ = 0;
};

}  // namespace orvel::test

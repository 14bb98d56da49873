#pragma once

#include <cstdint>
#include <string>

#include "net/state.h"
#include "net/user_interface.h"

namespace orvel::fuzz {

// Answers every question with Yes, so the fuzzer reaches the code behind each question.
class SilentUi : public UserInterface {
public:
    void ShowMessageBox(MessageBox, AnswerHandler answer, StillWanted) override {
        if (answer) answer(BoxAnswer::Yes);
    }
    void MessagesAdded() override {}
    void ListsChanged() override {}
    void SetActivityLamp(bool) override {}
};

// A server with a few friends whose names are short enough to turn up in random bytes.
inline OrvelState& ServerState() {
    static SilentUi ui;
    static OrvelState state(ui, ".");
    static const bool ready = [] {
        state.settings.record.Set(field::handleName, "srv");
        state.settings.record.Set(field::ownKey, Key{'s', 'e', 'r', 'v', 'e', 'r', 'k', 'y'});
        state.settings.record.Set(field::guestPassphrase, "pw");
        {
            MutexLock lock(state.sessionMutex);
            for (const char* name : {"a", "bo", "taro"}) state.addressBook.book.Add(name, "abcdefgh");
        }
        state.login.serverEntry = 0;
        state.PublishSettings();
        return true;
    }();
    (void)ready;
    return state;
}

// Keeps the book from filling up with guests over a long run.
inline void ForgetGuests(OrvelState& state) {
    MutexLock lock(state.sessionMutex);
    while (state.addressBook.book.Count() > 3) state.addressBook.book.Remove(3);
}

}  // namespace orvel::fuzz

#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "bytes.h"
#include "net/state.h"
#include "recording_ui.h"
#include "store/cp932.h"

namespace orvel::test {

// One person's program: its state, its answers to questions, and a clock that moves one second
// per key so that every generated key differs.
struct Peer {
    RecordingUi ui;
    OrvelState state;
    std::shared_ptr<std::atomic<std::time_t>> seconds = std::make_shared<std::atomic<std::time_t>>(FreshClockStart());

    // Each program its own hours: two states in one thread would otherwise draw the same keys.
    static std::time_t FreshClockStart() {
        static std::atomic<std::time_t> next{1700000000};
        return next.fetch_add(100000);
    }

    Peer(const std::string& handle, const std::string& ownKey, const std::filesystem::path& dir = ".") : state(ui, dir) {
        state.settings.record.Set(field::handleName, handle);
        state.settings.record.Set(field::ownKey, KeyOf(ownKey));
        ApplySettingsDefaults(state.settings.record);
        state.settings.record.Set(field::autoAccept, 1);
        state.PublishSettings();
        state.clock = [s = seconds] { return s->fetch_add(1); };
    }

    int AddFriend(const std::string& name, const std::string& key) {
        state.addressBook.book.Add(name, key);
        return state.addressBook.book.Count() - 1;
    }
    AddressBookEntry& Entry(int index) { return state.addressBook.book.Entry(index); }
    // A settings change that the network thread must see, as a settings dialog makes it.
    template <typename Field, typename Value>
    void Set(const Field& f, const Value& value) {
        state.settings.record.Set(f, value);
        state.PublishSettings();
    }
};

}  // namespace orvel::test

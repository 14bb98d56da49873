#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "cipher/session_key.h"
#include "net/message_buffer.h"
#include "net/mutex.h"
#include "net/user_interface.h"
#include "net/wire.h"
#include "store/address_book.h"
#include "store/settings_file.h"
#include "store/user_dictionary.h"

namespace orvel {

inline constexpr std::uint16_t DefaultPort = 8119;

// All the process-wide tables of one Orvel instance. The desktop program has one; a test may
// make a server and twelve clients in one process.
struct OrvelState {
    OrvelState(UserInterface& userInterface, std::filesystem::path directory)
        : ui(userInterface), dataDir(std::move(directory)) {}
    OrvelState(const OrvelState&) = delete;
    OrvelState& operator=(const OrvelState&) = delete;

    UserInterface& ui;
    std::filesystem::path dataDir;
    std::uint16_t port = DefaultPort;

    // Owned by the front end's thread; the network thread reads the copy published below.
    StoredSettings settings;
    UserDictionary dictionary;
    // Keys are drawn on the network thread, colours on the window's.
    Mutex randomMutex;
    PseudoRandom random GUARDED_BY(randomMutex);
    SecondsClock clock;  // calendar seconds for key generation; empty for the real clock

    MessageBuffer messages;

    // Takes a copy of settings.record for the network thread: after every change that the
    // network must see (a settings dialog's OK, the start of a server or a connection).
    void PublishSettings() { published_.Publish(settings.record); }
    SettingsRecord Settings() const { return published_.Get(); }

    // Friends and guests with their session fields, and who is in the room: the network thread
    // changes the session fields and the count, the editor names and keys, each under the lock.
    // Never held while a box is shown.
    Mutex sessionMutex;
    StoredAddressBook addressBook GUARDED_BY(sessionMutex);
    int connectedCount GUARDED_BY(sessionMutex) = 0;
    ParticipantNames participantNames GUARDED_BY(sessionMutex);

    // Client mode, set by the front end before it connects and read by the network thread while
    // the login runs: the entry that stands for the server (-1 for none), and for a guest login
    // the name and passphrase typed for it. The network thread also sets `serverEntry`, under the
    // session lock: to the guest entry a guest login adds, and to -1 when that entry goes.
    struct Login {
        int serverEntry = -1;
        bool asGuest = false;
        std::string guestName;
        std::string guestPassphrase;
    } login;

    // How this run started and runs; the front end's thread only.
    struct RunMode {
        bool serverMode = false;
        bool startInClientMode = false;
        std::string connectToAddress;
    } run;

private:
    // The settings record as the network thread sees it, swapped whole under its own lock.
    class PublishedSettings {
    public:
        void Publish(const SettingsRecord& record) {
            MutexLock lock(mutex_);
            record_ = record;
        }
        SettingsRecord Get() const {
            MutexLock lock(mutex_);
            return record_;
        }

    private:
        mutable Mutex mutex_;
        SettingsRecord record_ GUARDED_BY(mutex_);
    };
    PublishedSettings published_;
};

// Appends a line to the message buffer and tells the window; every thread reports this way.
void AppendSystemLine(OrvelState& state, std::string_view line);

// A box that needs no answer.
void Tell(OrvelState& state, std::string_view utf8Text, std::string_view utf8Caption, BoxIcon icon = BoxIcon::None);

}  // namespace orvel

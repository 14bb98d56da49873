/*
 * Moves stored data in and out of the shared state: at start the address book and dictionary are
 * read and the run-time tables reset; at exit the book, settings, dictionary and remaining chat
 * lines are written. Each step runs even after an earlier one fails, and its reason is collected
 * as text.
 */
#include "net/stored_data.h"

#include "store/chat_log.h"
#include "store/settings_and_book.h"

namespace orvel {

std::vector<std::string> LoadStoredData(OrvelState& state) {
    std::vector<std::string> errors;
    std::string error;
    {
        MutexLock lock(state.sessionMutex);
        // The book is deciphered with the own key from the settings, so the settings must already
        // be loaded.
        if (!LoadAddressBook(state.dataDir, state.settings.record.Get(field::ownKey), state.addressBook, error))
            errors.push_back(error);
    }
    if (!LoadDictionary(state.dataDir, state.dictionary, error)) errors.push_back(error);
    ApplyStateDefaults(state);
    return errors;
}

void ApplyStateDefaults(OrvelState& state) {
    ApplySettingsDefaults(state.settings.record);
    state.messages.Clear();
    // A room that runs for days: the oldest lines go to the day's log as they make room, so the
    // logs of the run hold each line once (the exit saves the rest).
    state.messages.KeepOldestWith([&state](const std::vector<std::string>& oldest) {
        std::string error;
        if (SaveChatLogAutomatically(state.dataDir, state.Settings(), oldest, LocalTimeNow(), error) == SaveOutcome::Failed)
            Tell(state, error, "エラー", BoxIcon::Error);
    });
    MutexLock lock(state.sessionMutex);
    state.connectedCount = 0;
    state.participantNames = ParticipantNames{};
    state.login.asGuest = false;
    for (AddressBookEntry& entry : state.addressBook.book.Entries()) entry.online = 0;
    if (!state.run.startInClientMode) state.run.connectToAddress = state.settings.record.Get(field::defaultServer);
}

std::vector<std::string> SaveOnExit(OrvelState& state, const std::tm& localNow) {
    std::vector<std::string> errors;
    std::string error;
    // The book is copied under the lock, so disk writes run without holding it.
    const StoredAddressBook book = [&state] {
        MutexLock lock(state.sessionMutex);
        return state.addressBook;
    }();
    if (!SaveSettingsAndAddressBook(state.dataDir, state.settings, book, error)) errors.push_back(error);
    if (!SaveDictionary(state.dataDir, state.dictionary, error)) errors.push_back(error);
    // Writes the lines still in the buffer; older lines already went to the log through the
    // overflow handler.
    const auto lines = state.messages.Snapshot();
    if (SaveChatLogAutomatically(state.dataDir, state.settings.record, lines, localNow, error) == SaveOutcome::Failed)
        errors.push_back(error);
    return errors;
}

}  // namespace orvel

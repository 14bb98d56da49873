// Writes a small corpus of valid messages for each fuzz target into the directory given.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "fuzz_state.h"
#include "net/handshake.h"

namespace {

using namespace orvel;

// Creates the directory on every call, then writes the bytes unchanged in binary mode; a failed
// write is not reported.
void Write(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

// Callers pass the text's size plus one, so the closing zero is part of the seed.
std::string Bytes(const MessageBytes& buffer, std::size_t length) {
    return std::string(reinterpret_cast<const char*>(buffer.data()), length);
}

// One file of each kind, behind the byte that picks its loader.
void WriteStoredFiles(const std::filesystem::path& dir, OrvelState& state) {
    // The leading byte is the selector stored_files_fuzz reduces modulo 4: 0 settings, 1 book, 2
    // preferences, 3 dictionary.
    const auto seed = [&](const char* name, char loader, const std::vector<std::uint8_t>& bytes) {
        Write(dir, name, std::string(1, loader) + std::string(bytes.begin(), bytes.end()));
    };
    seed("settings", 0, SettingsFileImage(state.settings));
    {
        MutexLock lock(state.sessionMutex);
        // The book is enciphered with the client's own key, the same eight bytes as the BookKey
        // the loader fuzzer uses; the lock is held while the image is built.
        seed("book", 1, AddressBookFileImage(dir, state.settings.record.Get(field::ownKey), state.addressBook).value());
    }
    const std::string preferences = "notifications=yes\nport-mapping=no\n";
    seed("preferences", 2, std::vector<std::uint8_t>(preferences.begin(), preferences.end()));
    seed("dictionary", 3, DictionaryFileImage(state.dictionary));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds DIR\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    fuzz::SilentUi ui;
    // The client is the counterpart of fuzz::ServerState: its one friend carries the server's
    // handle and own key, and it is entry 0, the server entry.
    OrvelState client(ui, ".");
    client.settings.record.Set(field::handleName, "taro");
    client.settings.record.Set(field::ownKey, Key{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'});
    {
        MutexLock lock(client.sessionMutex);
        client.addressBook.book.Add("srv", "serverky");
    }
    // One phrase, so the dictionary seed is not empty.
    client.dictionary.Add("\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD");
    client.login.serverEntry = 0;
    OrvelState& server = fuzz::ServerState();

    MessageBytes request{};
    const std::string text = BuildLoginRequest(client);
    std::copy(text.begin(), text.end(), request.begin());
    // Shuffled Forward as a client sends it; the selector byte 0 routes it to the request check in
    // login_checks_fuzz.
    ShuffleLoginRequest(request, ShuffleDirection::Forward);
    Write(root / "login_checks", "request", std::string(1, '\0') + Bytes(request, text.size() + 1));

    MessageBytes challenge{};
    const std::string challengeText = BuildChallenge(server, 2);
    std::copy(challengeText.begin(), challengeText.end(), challenge.begin());
    // Shuffled with the server's own key; selector 1 routes it to the challenge check.
    ShuffleChallenge(challenge, server.settings.record.Get(field::ownKey), ShuffleDirection::Forward);
    Write(root / "login_checks", "challenge", std::string(1, '\1') + Bytes(challenge, challengeText.size() + 1));
    const auto proof = BuildKeyConfirmation(client);
    // Selector 2 goes to the key-confirmation check, which reads at most 14 bytes.
    Write(root / "login_checks", "confirmation", std::string(1, '\2') + std::string(proof.begin(), proof.end()));
    // If the guest request cannot be built, the seed is just the selector and a zero byte.
    const std::string guest = BuildGuestRequest(client, "kiku", "pw").value_or("");
    Write(root / "login_checks", "guest", std::string(1, '\3') + guest + '\0');

    // The same fixed keys as session_messages_fuzz, so the chat seed is opened with its keys
    // there.
    const SessionKeys keys{{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}};
    Shuffler shuffler(keys.serverKey);
    const std::string chat = MakeChatMessage("taro > hello \x82\xA0", keys, shuffler);
    const std::string list = MakeUserList({"srv", "taro", "kiku"});
    Write(root / "session_messages", "chat", chat);
    Write(root / "session_messages", "list", list);

    WriteStoredFiles(root / "stored_files", client);

    // The pieces follow the order message_reader_fuzz expects: login request, reply, key
    // confirmation, then text and session messages.
    Write(root / "message_reader", "admission",
          Bytes(request, text.size() + 1) + std::string("1\0\0", 3) + std::string(proof.begin(), proof.end()) + list +
              chat + std::string("s\0\0", 3));
    return 0;
}

/*
 * Builds and checks both sides' admission messages: the login request, the challenge, the key
 * confirmation and the guest request. Each side draws a fresh key, keeps it in the peer's address
 * book entry, masks its own key with it and seals the result. The receiver opens the field and
 * stores what VerifyPeerKey returns in the same slot: sessionKey1 for the client's drawn key and
 * sessionKey2 for the server's. The confirmation seals a fixed token with both keys, so it matches
 * only when both sides hold the same pair. A guest entry instead gets the sent key and
 * GuestServerKey. Entries change only under state.sessionMutex.
 */
#include "net/handshake.h"

#include <algorithm>

#include "cipher/cipher_bytes.h"
#include "cipher/constant_keys.h"
#include "cipher/login_payload.h"
#include "store/cp932.h"

namespace orvel {
namespace {

constexpr std::size_t KeyFieldMin = 7;  // 8 bytes, one lost when the last seals to zero
// The longest key field a login request may carry, counted without the kind byte.
constexpr std::size_t KeyFieldMax = 16;
constexpr std::size_t SealedPassphraseMax = 78;
// Guest keys are drawn with this fixed slot, where other logins pass their entry's index.
constexpr int GuestSlot = 12;

// Returns the bytes before the first zero, or all of them when there is none: "ab\0cd" gives "ab".
std::string_view AsText(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

// A view over the same bytes; nothing is copied.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Key bytes after the first zero are dropped.
std::string TextOf(const Key& key) { return std::string(AsText(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()))); }

// Opens `field` with a pair over its own length and returns the result up to its zero.
std::string Opened(std::string_view field, const KeyPair& pair) {
    std::string work(field);
    work.push_back('\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(work.data());
    // The appended zero gives CipherBytes one byte past the field, and the count it returns sets
    // the result's length.
    work.resize(CipherBytes({bytes, work.size()}, static_cast<int>(field.size()), pair.first, pair.second, CipherMode::Open));
    return work;
}

std::array<std::uint8_t, KeyConfirmationSize> SealedProof(const AddressBookEntry& entry) {
    // Sealed in a buffer one byte longer, of which only KeyConfirmationSize bytes are kept; both
    // sides compute it from the entry's two session keys.
    std::array<std::uint8_t, KeyConfirmationSize + 1> work{};
    std::copy(ProofToken.begin(), ProofToken.end(), work.begin());
    CipherBytes(work, static_cast<int>(ProofToken.size()), entry.sessionKey1, entry.sessionKey2, CipherMode::Seal);
    std::array<std::uint8_t, KeyConfirmationSize> proof{};
    std::copy_n(work.begin(), KeyConfirmationSize, proof.begin());
    return proof;
}

AddressBookEntry& EntryAt(OrvelState& state, int index) REQUIRES(state.sessionMutex) { return state.addressBook.book.Entry(index); }

// The friend whose name the request's name field holds: the one named exactly so, or else the
// first whose name occurs in it (a peer may send more than the name the book knows). The sealed
// key field is never searched: a short name would turn up there by chance.
int FindNamedIn(const AddressBook& book, std::string_view nameField) {
    int within = -1;
    for (int i = 0; i < book.Count(); ++i) {
        const std::string name = book.Entry(i).Name();
        // An exact name wins over an earlier partial match: with "ab" before "abc" and the field
        // "abc", "ab" first sets within, then "abc" is returned.
        if (name == nameField) return i;
        // An empty name would match every request.
        if (within < 0 && !name.empty() && nameField.find(name) != std::string_view::npos) within = i;
    }
    return within;
}

}  // namespace

void ShuffleLoginRequest(MessageBytes& message, ShuffleDirection direction) {
    // Bytes 1 to 10, after the kind byte, are shuffled with a fixed key; the same call in the
    // other direction undoes it.
    ShuffleBytes(std::span(message).subspan(1, 10), HandshakeShuffleKey, direction);
}

void ShuffleChallenge(MessageBytes& message, const Key& key, ShuffleDirection direction) {
    // Only bytes 1 to 7 are shuffled, with the caller's key.
    ShuffleBytes(std::span(message).subspan(1, 7), key, direction);
}

namespace {

Key DrawKey(OrvelState& state, int slot) {
    // The generator has its own lock, separate from the session lock.
    MutexLock lock(state.randomMutex);
    return GenerateSessionKey(state.random, slot, state.clock);
}

}  // namespace

std::string BuildLoginRequest(OrvelState& state) {
    const Key generated = DrawKey(state, state.login.serverEntry);
    const SettingsRecord settings = state.Settings();
    const Key ownKey = settings.Get(field::ownKey);
    {
        MutexLock lock(state.sessionMutex);
        // The drawn key is stored as sessionKey1 before the request leaves, so the confirmation
        // can later be sealed from it.
        EntryAt(state, state.login.serverEntry).sessionKey1 = generated;
    }
    std::string field = SealKeyField(MaskKey(ownKey, generated), ClientKeyLayers());
    // A last byte sealed to zero would end the field a byte short, and the server, opening only
    // what it received, would refuse a right key; escaped, every server opens it whole.
    if (field.back() == '\0') {
        field.back() = ' ';
        field.push_back('\x10');
    }
    // The format is the kind byte, the sealed key field, a line feed and the handle name. The
    // server splits at the last line feed, so line feeds inside the field do not cut it.
    return std::string(1, kind::Login) + field + "\n" + settings.Get(field::handleName);
}

bool CheckChallenge(OrvelState& state, const MessageBytes& challenge) {
    // Opens the 12 bytes after the kind byte; a challenge cut short at a zero has those bytes zero
    // from the caller's buffer.
    const Key masked = OpenKeyField(std::span(challenge).subspan(1), 12, ServerKeyLayers());
    MutexLock lock(state.sessionMutex);
    AddressBookEntry& server = EntryAt(state, state.login.serverEntry);
    const auto accepted = VerifyPeerKey(masked, server.SecretKey());
    // sessionKey2 changes only when the key is accepted.
    if (accepted) server.sessionKey2 = *accepted;
    return accepted.has_value();
}

std::array<std::uint8_t, KeyConfirmationSize> BuildKeyConfirmation(OrvelState& state) {
    MutexLock lock(state.sessionMutex);
    return SealedProof(EntryAt(state, state.login.serverEntry));
}

std::optional<std::string> BuildGuestRequest(OrvelState& state, std::string_view name, std::string_view passphrase) {
    // The entry is added before the request is built; the client's Finish drops it if the attempt
    // fails.
    const Key generated = DrawKey(state, GuestSlot);
    const std::string keyText = TextOf(generated);
    const int entry = AddGuestEntry(state, name, keyText);
    if (entry < 0) return std::nullopt;
    // serverEntry now names the guest entry, which OnUserList later reads for the session keys.
    state.login.serverEntry = entry;
    // A last byte sealing to zero is escaped rather than lost, or the two sides would disagree
    // on the session key (and some passphrases could never be typed right).
    const std::string_view keyBytes(reinterpret_cast<const char*>(generated.data()), KeySize);
    return std::string(1, kind::Guest) + std::string(name) + "\n" + SealText(passphrase, PassphrasePair.first, PassphrasePair.second) +
           "\n" + SealText(keyBytes, GuestKeyPair.first, GuestKeyPair.second);
}

int CheckLoginRequest(OrvelState& state, std::string_view request) {
    const std::string_view message = AsText(request);
    // Only text up to the first zero counts. The result is the matched entry's index, LoginRefused
    // or LoginNameUnknown.
    if (message.empty() || message[0] != kind::Login) return LoginRefused;
    const std::size_t lineFeed = message.rfind('\n');
    // lineFeed - 1 is the key field's length: the kind byte plus 9 field bytes puts the line feed
    // at 10, which passes. The name after it is bounded by NameMaxBytes.
    if (lineFeed == std::string_view::npos || lineFeed - 1 < KeyFieldMin || lineFeed - 1 > KeyFieldMax ||
        message.size() - lineFeed - 1 > NameMaxBytes)
        return LoginRefused;
    // The field is opened over exactly its received length, which is what the zero escape in
    // BuildLoginRequest relies on.
    const Key masked = OpenKeyField(AsBytes(message.substr(1, lineFeed - 1)), static_cast<int>(lineFeed - 1), ClientKeyLayers());
    MutexLock lock(state.sessionMutex);
    // The name lookup and the key check run under one lock, so the entry cannot change between
    // them.
    const int entry = FindNamedIn(state.addressBook.book, message.substr(lineFeed + 1));
    if (entry < 0) return LoginNameUnknown;
    const auto accepted = VerifyPeerKey(masked, EntryAt(state, entry).SecretKey());
    if (!accepted) return LoginRefused;
    // Only an accepted key is stored as the entry's sessionKey1.
    EntryAt(state, entry).sessionKey1 = *accepted;
    return entry;
}

std::string BuildChallenge(OrvelState& state, int entry) {
    const Key generated = DrawKey(state, entry);
    {
        MutexLock lock(state.sessionMutex);
        // The server's drawn key becomes sessionKey2 of the requesting entry.
        EntryAt(state, entry).sessionKey2 = generated;
    }
    const std::string field = SealKeyField(MaskKey(state.Settings().Get(field::ownKey), generated), ServerKeyLayers());
    // The sealed field is cut at its first zero.
    return std::string(1, kind::Login) + std::string(AsText(std::string_view(field)));
}

bool CheckKeyConfirmation(OrvelState& state, std::span<const std::uint8_t> confirmation, int entry) {
    // Any size other than exactly KeyConfirmationSize is refused before the lock is taken.
    if (confirmation.size() != KeyConfirmationSize) return false;
    MutexLock lock(state.sessionMutex);
    const auto expected = SealedProof(EntryAt(state, entry));
    return std::equal(expected.begin(), expected.end(), confirmation.begin());
}

std::optional<GuestRequest> ParseGuestRequest(std::string_view request) {
    const std::string_view message = AsText(request);
    // At least two line feeds are needed: the first ends the name, and the rest is left to
    // AcceptGuest. For example, the kind byte followed by "ab\nXY\nZ" gives the name ab and the
    // fields XY\nZ.
    const std::size_t first = message.find('\n');
    if (message.empty() || message[0] != kind::Guest || first == std::string_view::npos || first == message.rfind('\n'))
        return std::nullopt;
    GuestRequest parsed{std::string(message.substr(1, first - 1)), std::string(message.substr(first + 1))};
    // The fields may be at most 78 + 1 + 16 = 95 bytes.
    if (parsed.name.empty() || parsed.name.size() > NameMaxBytes || parsed.fields.size() > SealedPassphraseMax + 1 + KeyFieldMax)
        return std::nullopt;
    return parsed;
}

int AcceptGuest(OrvelState& state, const GuestRequest& request) {
    // Sealed bytes may hold line feeds too, so every split is tried, not just the last.
    const std::string_view fields = request.fields;
    const std::string expected = state.Settings().Get(field::guestPassphrase);
    // Splits run from the last line feed back to the first, and the loop ends after a split at 0.
    // For example, the fields "AB\nC\nDE" try the passphrase AB\nC with the key DE, then AB with
    // the key C\nDE.
    for (std::size_t split = fields.rfind('\n'); split != std::string_view::npos;
         split = split == 0 ? std::string_view::npos : fields.rfind('\n', split - 1)) {
        const std::string_view key = fields.substr(split + 1);
        // Splits whose passphrase part exceeds 78 bytes or whose key part exceeds 16 bytes are
        // skipped.
        if (split > SealedPassphraseMax || key.size() > KeyFieldMax) continue;
        // The first split whose opened passphrase equals the configured one adds the entry; later
        // splits are not tried.
        if (AsText(std::string_view(Opened(fields.substr(0, split), PassphrasePair))) == expected)
            return AddGuestEntry(state, request.name, AsText(std::string_view(Opened(key, GuestKeyPair))));
    }
    return -1;
}

int AddGuestEntry(OrvelState& state, std::string_view name, std::string_view key) {
    {
        MutexLock lock(state.sessionMutex);
        AddressBook& book = state.addressBook.book;
        // A new entry is appended at the end, and the count is raised only after the entry is
        // filled.
        if (book.Count() < AddressBookCapacity) {
            const int index = book.Count();
            AddressBookEntry& entry = book.Entry(index);
            entry.SetSecretKey(GuestPlaceholderKey);
            entry.sessionKey1 = Key{};
            // The key is cut to KeySize and zero-padded.
            std::copy_n(key.begin(), std::min(key.size(), KeySize), entry.sessionKey1.begin());
            entry.sessionKey2 = GuestServerKey;
            entry.SetName(name.substr(0, NameMaxBytes));
            book.SetCount(index + 1);
            return index;
        }
    }
    // The box is shown after the lock is released.
    Tell(state, "アドレス帳登録件数が上限に達しているため、ゲストモードで受け入れることが出来ません。", "注意！", BoxIcon::Exclamation);
    return -1;
}

MessageBox AdmissionQuestion(std::string_view name, bool guest) {
    // The name is used as received; only the fixed text goes through Cp932Text.
    return {std::string(name) + Cp932Text(guest ? " さんがゲストモードで接続要求を行ってきました。接続を許可しますか？"
                                                : " さんが接続要求を行ってきました。接続を許可しますか？"),
            Cp932Text("接続許可の確認"), BoxIcon::Question, BoxButtons::YesNo};
}

}  // namespace orvel

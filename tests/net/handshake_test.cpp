/*
 * Tests the login handshake between two `Peer` fixtures, a server user and a client program, and
 * the guest login that adds a friend on both sides. `Friends::Login` runs the normal exchange in
 * order. The client's request goes through the shuffle both ways and is checked by the server,
 * which gives an address-book index or a negative refusal. A challenge is built for that index,
 * shuffled with the two sides' keys and checked by the client. Last, the client's key confirmation
 * is checked against the same index. `server.state` and `client.state` are shared and changed
 * between steps, so tests alter keys, names or books before calling `Login`. `Guests` pairs
 * `BuildGuestRequest` with `ParseGuestRequest` and `AcceptGuest`, and reads the message boxes each
 * side's `ui` records.
 */
#include "net/handshake.h"

#include <gtest/gtest.h>

#include "cipher/cipher_bytes.h"
#include "cipher/constant_keys.h"
#include "cipher/login_payload.h"
#include "login_fixture.h"

namespace orvel {
namespace {

using test::Peer;

// Copies at most `bytes.size()` characters and leaves the rest zero, so short text is zero-padded
// and longer text is cut at the buffer's size.
MessageBytes Buffer(const std::string& text) {
    MessageBytes bytes{};
    std::copy_n(text.begin(), std::min(text.size(), bytes.size()), bytes.begin());
    return bytes;
}

// Views the whole fixed-size buffer, trailing zeros included, so the server's check sees the
// padding as it would arrive.
std::string_view View(const MessageBytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A server user "hana" with friend "taro", and taro's program with hana as its server.
struct Friends : testing::Test {
    Peer server{"hana", "hana-key"};
    Peer client{"taro", "taro-key"};
    // Initialised after `server` because members start in declaration order; it holds the index
    // `AddFriend` gave taro in hana's book.
    int taroOnServer = server.AddFriend("taro", "taro-key");

    // `Login` reads `serverEntry` to find the key the client keeps for hana, so it must be set
    // before any test runs.
    void SetUp() override { client.state.login.serverEntry = client.AddFriend("hana", "hana-key"); }

    // Steps 1 to 8 of a normal login; the result of each check, -99 where it was not reached.
    struct Outcome {
        // The two flags stay false when their step was not reached.
        int request = -99;
        bool challenge = false;
        bool confirmation = false;
    };
    Outcome Login() {
        Outcome outcome;
        MessageBytes request = Buffer(BuildLoginRequest(client.state));
        // Forward then backward is the sender's shuffle undone by the receiver, so the check sees
        // the request after a full round trip.
        ShuffleLoginRequest(request, ShuffleDirection::Forward);
        ShuffleLoginRequest(request, ShuffleDirection::Backward);
        outcome.request = CheckLoginRequest(server.state, View(request));
        // A negative result is a refusal such as `LoginNameUnknown` or `LoginRefused`; no
        // challenge is built for it.
        if (outcome.request < 0) return outcome;
        MessageBytes challenge = Buffer(BuildChallenge(server.state, outcome.request));
        // The server shuffles with its own key and the client undoes it with the key it stores for
        // the server. When the two differ the challenge check fails, which
        // `AWrongSecretKeyIsRefusedOnEitherSide` relies on.
        ShuffleChallenge(challenge, server.state.settings.record.Get(field::ownKey), ShuffleDirection::Forward);
        ShuffleChallenge(challenge, client.Entry(client.state.login.serverEntry).SecretKey(), ShuffleDirection::Backward);
        outcome.challenge = CheckChallenge(client.state, challenge);
        if (!outcome.challenge) return outcome;
        const auto proof = BuildKeyConfirmation(client.state);
        // The confirmation is checked against the entry the request check found, not against a
        // fixed index.
        outcome.confirmation = CheckKeyConfirmation(server.state, proof, outcome.request);
        return outcome;
    }

    // How many of `attempts` logins the server's check refused (a wrong key passes by chance
    // about once in 256).
    int RefusedRequests(int attempts, int expected) {
        int refused = 0;
        // Each call runs a fresh `Login`, so every attempt uses newly generated request bytes.
        for (int i = 0; i < attempts; ++i) refused += Login().request == expected ? 1 : 0;
        return refused;
    }
};

TEST_F(Friends, ANormalLoginAgreesOnTheSessionKeysAndCarriesChat) {
    const Outcome outcome = Login();
    ASSERT_EQ(outcome.request, taroOnServer);
    ASSERT_TRUE(outcome.challenge);
    ASSERT_TRUE(outcome.confirmation);
    const AddressBookEntry& onServer = server.Entry(taroOnServer);
    const AddressBookEntry& onClient = client.Entry(client.state.login.serverEntry);
    // Both sides must hold equal session keys, and the two keys of a pair must differ from each
    // other.
    EXPECT_EQ(onServer.sessionKey1, onClient.sessionKey1);
    EXPECT_EQ(onServer.sessionKey2, onClient.sessionKey2);
    EXPECT_NE(onServer.sessionKey1, onServer.sessionKey2);

    const SessionKeys keys{onClient.sessionKey1, onClient.sessionKey2};
    // Two shufflers start from the same key, one to make the message and one to read it, as the
    // two ends would.
    Shuffler a(keys.serverKey), b(keys.serverKey);
    const std::string line = Cp932Text("taro > やあ");
    EXPECT_EQ(ReadChatMessage(MakeChatMessage(line, keys, a), {onServer.sessionKey1, onServer.sessionKey2}, b), line);
}

TEST_F(Friends, EveryLoginWithTheRightKeysSucceeds) {
    // About one client key in 256 seals to a last zero byte; such a login must not fail.
    for (int i = 0; i < 1500; ++i) {
        const Outcome outcome = Login();
        ASSERT_EQ(outcome.request, taroOnServer) << "attempt " << i;
        ASSERT_TRUE(outcome.challenge) << "attempt " << i;
        ASSERT_TRUE(outcome.confirmation) << "attempt " << i;
    }
}

TEST_F(Friends, ANameTheServerDoesNotKnowIsMinusTwo) {
    // Removing taro leaves hana's book empty.
    server.state.addressBook.book.Remove(taroOnServer);
    EXPECT_EQ(Login().request, LoginNameUnknown) << "an empty address book";
    // The entry carries taro's key under another name; the lookup goes by name, so the key alone
    // does not find it.
    server.AddFriend("jiro", "taro-key");
    EXPECT_EQ(Login().request, LoginNameUnknown) << "the right key under another name";
}

TEST_F(Friends, AWrongSecretKeyIsRefusedOnEitherSide) {
    server.Entry(taroOnServer).SetSecretKey(test::KeyOf("wrong-ky"));
    // Thirty-two tries at one chance pass in 256 should give no passes at all; 28 leaves room for
    // up to four.
    EXPECT_GE(RefusedRequests(32, LoginRefused), 28);

    // The server's key is put back so that only the client's key for hana is wrong in the second
    // half.
    server.Entry(taroOnServer).SetSecretKey(test::KeyOf("taro-key"));
    client.Entry(client.state.login.serverEntry).SetSecretKey(test::KeyOf("not-hana"));
    int refusedChallenges = 0;
    for (int i = 0; i < 32; ++i) refusedChallenges += Login().challenge ? 0 : 1;
    EXPECT_GE(refusedChallenges, 28);
}

// Each case rebuilds hana's book in the listed order and expects taro's login to land on one named
// entry. The first three cases expect the exact name "taro" to win over "ta", "k", "a" or "o",
// wherever those sit in the book. In the last case the book holds only "tar", and taro's login
// still finds it.
TEST_F(Friends, TheNameFieldAloneFindsTheFriendAndAnExactNameWins) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> book;  // name and key, in book order
        std::string expected;                                   // the entry taro's login must find
    };
    const Case cases[] = {
        {"an exact name before a contained one", {{"ta", "other-ky"}, {"taro", "taro-key"}}, "taro"},
        {"a friend named like the request's letter", {{"k", "other-ky"}, {"taro", "taro-key"}}, "taro"},
        {"a one-letter name among others", {{"a", "other-ky"}, {"o", "other-ky"}, {"taro", "taro-key"}}, "taro"},
        {"a handle holding more than the book's name", {{"tar", "taro-key"}}, "tar"},
    };
    for (const Case& c : cases) {
        // Clearing the book restarts the indices, so each case's `Find` result matches the order
        // of its list.
        server.state.addressBook = {};
        for (const auto& [name, key] : c.book) server.AddFriend(name, key);
        const int expected = server.state.addressBook.book.Find(c.expected);
        // Short names used to turn up in the sealed key bytes of some requests.
        for (int i = 0; i < 300; ++i) ASSERT_EQ(Login().request, expected) << c.what << ", attempt " << i;
    }
}

TEST_F(Friends, AnEmptyNameInTheBookMatchesNothing) {
    server.state.addressBook.book.Remove(taroOnServer);
    server.AddFriend("placeholder", "taro-key");
    // After taro's removal the placeholder is the only entry, which is why index 0 is the one
    // renamed.
    server.Entry(0).SetName("");
    EXPECT_EQ(Login().request, LoginNameUnknown);
}

TEST_F(Friends, AKeyConfirmationMadeWithOtherKeysIsRefused) {
    ASSERT_TRUE(Login().confirmation);
    std::array<std::uint8_t, KeyConfirmationSize> forged{};
    // `forged` is zero after the copied token, so only the token's bytes are set.
    std::copy(ProofToken.begin(), ProofToken.end(), forged.begin());
    EXPECT_FALSE(CheckKeyConfirmation(server.state, forged, taroOnServer));
    // A 13-byte span is checked too; it is refused like the full-length forgery.
    EXPECT_FALSE(CheckKeyConfirmation(server.state, std::span(forged).first(13), taroOnServer));
}

TEST_F(Friends, AKeyFieldCutShortByItsZeroFailsTheCheck) {
    // Find a generated key whose masked form seals to a zero eighth byte: that byte then ends
    // the text and the server opens only seven bytes.
    const Key own = test::KeyOf("taro-key");
    // `plainXor` is the XOR of the effective byte from each of the three layers of the client's
    // key field.
    const KeyFieldLayers layers = ClientKeyLayers();
    const std::uint8_t plainXor = EffectiveKeyByte(layers.first.first, layers.first.second) ^
                                  EffectiveKeyByte(layers.second.first, layers.second.second) ^
                                  EffectiveKeyByte(layers.third.first, layers.third.second);
    std::optional<std::string> field;
    // Starting at 257 makes `n >> 8` at least 1, and `n | 1` is odd, so bytes 5 and 6 of `g` are
    // never zero. For n = 257 both are 1. The search stops at the first key that fits, or after
    // 65535.
    for (int n = 257; n < 256 * 256 && !field; ++n) {
        Key g{11, 22, 33, 44, 55, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n | 1), 0};
        // The eighth byte is the check byte of the first seven, so `g` stays a well-formed
        // generated key.
        g[7] = *KeyCheckByte(std::span<const std::uint8_t, 7>(g.data(), 7));
        const Key masked = MaskKey(own, g);
        if ((masked[7] ^ plainXor) == 0) field = SealKeyField(masked, layers);
    }
    ASSERT_TRUE(field.has_value());
    ASSERT_EQ(field->back(), '\0');
    // The request drops the sealed zero, as it would end the text, leaving "k", seven key bytes, a
    // line feed and "taro".
    const std::string request = "k" + field->substr(0, field->size() - 1) + "\ntaro";
    EXPECT_EQ(CheckLoginRequest(server.state, request), LoginRefused);
}

TEST_F(Friends, MalformedRequestsAreRefusedWithoutReadingPastThem) {
    // The cases are: empty input, a wrong first letter, no line feed, a 17-byte key field, a
    // 41-byte name and an empty key field. Each must give `LoginRefused`, never
    // `LoginNameUnknown`.
    const std::string cases[] = {
        "",
        "x1234567\ntaro",
        "k1234567taro",                                    // no line feed
        "k" + std::string(17, 'A') + "\ntaro",             // key field over 16 bytes
        "k12345678\n" + std::string(41, 'n') + "taro",     // name over 40 bytes
        "k\n",
    };
    for (const std::string& request : cases) EXPECT_EQ(CheckLoginRequest(server.state, request), LoginRefused) << request;
}

struct Guests : testing::Test {
    Peer server{"hana", "hana-key"};
    Peer client{"kiku", "kiku-key"};
    // Every guest test starts with this passphrase; tests that need another call `SetPassphrase`,
    // which publishes the changed record the same way.
    void SetUp() override { SetPassphrase(Cp932Text("ひらけごま")); }
    void SetPassphrase(const std::string& passphrase) {
        server.state.settings.record.Set(field::guestPassphrase, passphrase);
        server.state.PublishSettings();
    }
    std::string Request(const std::string& name, const std::string& passphrase) {
        return BuildGuestRequest(client.state, name, passphrase).value_or("<none>");
    }
    // The server's checks once the server user has agreed.
    int Check(const std::string& request) {
        const auto parsed = ParseGuestRequest(request);
        // -1 means either the parse failed or `AcceptGuest` refused, as with a wrong passphrase or
        // a full book.
        return parsed ? AcceptGuest(server.state, *parsed) : -1;
    }
};

TEST_F(Guests, AGuestLoginAddsMatchingEntriesOnBothSides) {
    const int index = Check(Request("kiku", Cp932Text("ひらけごま")));
    // The server's book starts empty, so the new guest takes index 0.
    ASSERT_EQ(index, 0);
    const AddressBookEntry& onServer = server.Entry(index);
    // `BuildGuestRequest` is what set the client's `serverEntry` read here.
    const AddressBookEntry& onClient = client.Entry(client.state.login.serverEntry);
    EXPECT_EQ(onServer.Name(), "kiku");
    EXPECT_EQ(onClient.Name(), "kiku");
    EXPECT_EQ(onServer.SecretKey(), GuestPlaceholderKey);
    EXPECT_EQ(onServer.sessionKey2, GuestServerKey);
    EXPECT_EQ(onClient.sessionKey2, GuestServerKey);
    EXPECT_EQ(onServer.sessionKey1, onClient.sessionKey1);
    // An accepted guest leaves no message box on the server.
    EXPECT_TRUE(server.ui.Boxes().empty());
}

TEST_F(Guests, BothSidesAgreeOnEveryGeneratedKey) {
    // About one key in 256 has a last byte that seals to zero; it must not be lost on the way.
    for (int i = 0; i < 1500; ++i) {
        // Both books are emptied each round so the new entries are index 0 on each side, which the
        // next line compares.
        server.state.addressBook = {};
        client.state.addressBook = {};
        ASSERT_EQ(Check(Request("kiku", Cp932Text("ひらけごま"))), 0);
        ASSERT_EQ(server.Entry(0).sessionKey1, client.Entry(0).sessionKey1) << "attempt " << i;
    }
}

TEST_F(Guests, AnEmptyPassphraseWorksWhenNoneIsSet) {
    SetPassphrase("");
    EXPECT_EQ(Check(Request("kiku", "")), 0);
}

TEST_F(Guests, AWrongPassphraseAddsNoEntry) {
    EXPECT_EQ(Check(Request("kiku", "wrong")), -1);
    EXPECT_EQ(server.state.addressBook.book.Count(), 0);
}

TEST_F(Guests, AFullAddressBookRefusesOnEitherSide) {
    // Fifty friends fill hana's book, so the guest is refused with one box.
    for (int i = 0; i < 50; ++i) server.AddFriend("f" + std::to_string(i), "abcdefgh");
    EXPECT_EQ(Check(Request("kiku", Cp932Text("ひらけごま"))), -1);
    ASSERT_EQ(server.ui.Boxes().size(), 1u);
    EXPECT_EQ(server.ui.Boxes()[0].text,
              Cp932Text("アドレス帳登録件数が上限に達しているため、ゲストモードで受け入れることが出来ません。"));
    EXPECT_EQ(server.ui.Boxes()[0].caption, Cp932Text("注意！"));

    // Counting from the current size fills kiku's book to exactly 50, whatever the `Peer` already
    // holds.
    for (int i = client.state.addressBook.book.Count(); i < 50; ++i) client.AddFriend("f" + std::to_string(i), "abcdefgh");
    // Setting -1 first shows that a refused build assigns no entry.
    client.state.login.serverEntry = -1;
    EXPECT_FALSE(BuildGuestRequest(client.state, "kiku", "pw").has_value());
    EXPECT_EQ(client.state.login.serverEntry, -1) << "no entry may be used";
    EXPECT_EQ(client.ui.Boxes().size(), 1u);
}

TEST_F(Guests, MalformedGuestRequestsAreRefused) {
    // A guest request needs 'g', a name, a line feed, a passphrase, a line feed and a key. These
    // cases have: one or no line feed, an empty name, a 41-byte name, a 79-byte passphrase, a
    // 17-byte key and the letter 'k'.
    const std::string cases[] = {
        "gkiku\nonly-one-line-feed",
        "gkiku",
        "g\npass\nkey",                                       // no name
        "g" + std::string(41, 'n') + "\npass\nkey",
        "gkiku\n" + std::string(79, 'p') + "\nkey",
        "gkiku\npass\n" + std::string(17, 'k'),
        "kkiku\npass\nkey",
    };
    for (const std::string& request : cases) EXPECT_EQ(Check(request), -1) << request;
    // None of the refused requests may leave an entry behind.
    EXPECT_EQ(server.state.addressBook.book.Count(), 0);
}

TEST(AdmissionQuestion, NamesTheCallerAndItsKindOfLogin) {
    const MessageBox friendQuestion = AdmissionQuestion("taro", false);
    EXPECT_EQ(friendQuestion.text, "taro" + Cp932Text(" さんが接続要求を行ってきました。接続を許可しますか？"));
    EXPECT_EQ(friendQuestion.caption, Cp932Text("接続許可の確認"));
    EXPECT_EQ(friendQuestion.buttons, BoxButtons::YesNo);
    // The guest flag selects the other question text; the caller's name still comes first.
    EXPECT_EQ(AdmissionQuestion("kiku", true).text, "kiku" + Cp932Text(" さんがゲストモードで接続要求を行ってきました。接続を許可しますか？"));
}

}  // namespace
}  // namespace orvel

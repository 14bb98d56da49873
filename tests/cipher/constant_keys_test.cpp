/*
 * Checks that each named constant key equals, byte for byte, the CP932 encoding of its listed
 * text, and that ProofToken holds its listed ASCII text. A key is eight bytes, so each text must
 * encode to exactly eight CP932 bytes to pass. Texts mixing full-width and half-width characters
 * count two bytes for each full-width one. The constant's name rides along in each case so a
 * failure message says which one differs.
 */
#include "cipher/constant_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "store/cp932.h"

namespace orvel {
namespace {

// All eight bytes are copied, zeros included, so the comparison covers the whole key.
std::string AsText(const Key& key) { return std::string(key.begin(), key.end()); }

struct ConstantCase {
    const char* name;
    Key key;
    const char* text;
};

TEST(ConstantKeys, EachIsTheCp932EncodingOfItsText) {
    const ConstantCase cases[] = {
        {"LoginRequestPair1.first", LoginRequestPair1.first, ";.e7Q、Z"},
        {"LoginRequestPair1.second", LoginRequestPair1.second, "＃雲川霧"},
        {"LoginRequestPair2.first", LoginRequestPair2.first, "t8-kwopa"},
        {"LoginRequestPair2.second", LoginRequestPair2.second, "QZM舟車w"},
        {"LoginRequestPair3.first", LoginRequestPair3.first, "p7話星空"},
        {"LoginRequestPair3.second", LoginRequestPair3.second, "靴tRの港"},
        {"ChallengePair1.first", ChallengePair1.first, "炭4Hyu8#"},
        {"ChallengePair1.second", ChallengePair1.second, "小結&kP="},
        {"ChallengePair2.first", ChallengePair2.first, "~QT)顔体"},
        {"ChallengePair2.second", ChallengePair2.second, "章冊＼F."},
        {"ChallengePair3.first", ChallengePair3.first, "霊－ｓ2?"},
        {"ChallengePair3.second", ChallengePair3.second, "夜Mほ&怒"},
        {"UserListPair.first", UserListPair.first, "qe森林鳥"},
        {"UserListPair.second", UserListPair.second, "梅T-%=鈴"},
        {"GuestKeyPair.first", GuestKeyPair.first, "２bjXSfg"},
        {"GuestKeyPair.second", GuestKeyPair.second, "KobUmera"},
        {"PassphrasePair.first", PassphrasePair.first, "B猫まぁ3"},
        {"PassphrasePair.second", PassphrasePair.second, "velocity"},
        {"GuestServerKey", GuestServerKey, "λe7hUT%"},
        {"HandshakeShuffleKey", HandshakeShuffleKey, "角Hpt6d9"},
        {"GuestPlaceholderKey", GuestPlaceholderKey, "byOthers"},
        {"SettingsFilePair.first", SettingsFilePair.first, "qkmb47rt"},
        {"SettingsFilePair.second", SettingsFilePair.second, "3p6h2#;Q"},
        {"AddressBookFilePair.first", AddressBookFilePair.first, "山川ab#3"},
        {"AddressBookFilePair.second", AddressBookFilePair.second, "xe森k>R7"},
        {"AddressBookFileKeyE", AddressBookFileKeyE, "ｍq5わ林"},
    };
    // Cp932Text turns each UTF-8 literal into the CP932 bytes the key must hold.
    for (const ConstantCase& c : cases) EXPECT_EQ(AsText(c.key), Cp932Text(c.text)) << c.name;
    // ProofToken is compared straight against ASCII text without going through Cp932Text.
    EXPECT_EQ(std::string(ProofToken.begin(), ProofToken.end()), "kw4nR2u");
}

}  // namespace
}  // namespace orvel

/*
 * Converts the chat font between a QFont with its colour and a fixed 60-byte record. Encode lays
 * the fields out at fixed offsets in a zeroed buffer with PutU32. FontFromRecord reads the same
 * offsets back. Because the face name, the height and the pitch byte may not suit this machine,
 * reading swaps in an installed face and a default height, while writing drops a face name that
 * cannot fit.
 */
#include "ui/chat_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

#include "store/cp932.h"
#include "store/little_endian.h"
#include "ui/colour_ref.h"
#include "ui/qt_text.h"

namespace orvel::ui {
namespace {

// Byte offsets of each field within the record; the face takes the 32 bytes from offset 26.
constexpr std::size_t SizeAt = 0;
constexpr std::size_t MaskAt = 4;
constexpr std::size_t EffectsAt = 8;
constexpr std::size_t HeightAt = 12;
constexpr std::size_t ColourAt = 20;
constexpr std::size_t CharsetAt = 24;
constexpr std::size_t PitchAt = 25;
constexpr std::size_t FaceAt = 26;
constexpr std::size_t FaceBytes = 32;

// Bits of the effects word; RecordFromFont sets them in EffectsOf and FontFromRecord tests them
// one by one.
constexpr std::uint32_t Bold = 0x1;
constexpr std::uint32_t Italic = 0x2;
constexpr std::uint32_t Underline = 0x4;
constexpr std::uint32_t StrikeOut = 0x8;
constexpr std::uint8_t ShiftJisCharset = 128;
constexpr std::uint8_t FixedPitch = 0x1;
constexpr std::uint8_t FixedPitchModern = 0x31;
constexpr int TwipsPerPoint = 20;
constexpr std::int32_t DefaultTwips = 180;

using Bytes = std::array<std::uint8_t, ChatFontRecordSize>;

struct Format {
    std::uint32_t effects;
    std::int32_t twips;
    std::uint32_t colour;
    std::uint8_t pitch;
    std::string face;  // cp932, at most 31 bytes
};

// Starts from a zeroed buffer, so bytes not written, including the face's tail, stay zero. The
// size and mask fields are the same in every record.
std::string Encode(const Format& f) {
    Bytes b{};
    PutU32(b.data(), SizeAt, ChatFontRecordSize);
    PutU32(b.data(), MaskAt, ChatFontMask);
    PutU32(b.data(), EffectsAt, f.effects);
    PutU32(b.data(), HeightAt, static_cast<std::uint32_t>(f.twips));
    PutU32(b.data(), ColourAt, f.colour);
    b[CharsetAt] = ShiftJisCharset;
    b[PitchAt] = f.pitch;
    std::copy(f.face.begin(), f.face.end(), b.begin() + FaceAt);
    return std::string(b.begin(), b.end());
}

// Japanese faces likely on a Linux desktop, the monospaced ones first for a fixed-pitch face.
QString InstalledFace(const QString& face, bool fixedPitch) {
    // A face that is installed is used as it stands; an empty name always goes to the candidate
    // search.
    if (!face.isEmpty() && QFontDatabase::hasFamily(face)) return face;
    QStringList candidates{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAexGothic"),
                           QStringLiteral("TakaoGothic"), QStringLiteral("VL Gothic")};
    const QStringList monospaced{QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic")};
    // The monospaced candidates go first for a fixed-pitch record and last otherwise.
    candidates = fixedPitch ? monospaced + candidates : candidates + monospaced;
    for (const QString& candidate : candidates)
        if (QFontDatabase::hasFamily(candidate)) return candidate;
    // When no candidate is installed either, the recorded face is kept and Qt picks its own
    // substitute.
    return face;
}

// Only a weight of at least QFont::Bold counts as bold, so a semi-bold face is written without the
// bold bit.
std::uint32_t EffectsOf(const QFont& font) {
    return (font.weight() >= QFont::Bold ? Bold : 0) | (font.italic() ? Italic : 0) |
           (font.underline() ? Underline : 0) | (font.strikeOut() ? StrikeOut : 0);
}

// A face name longer than the field would name no font once cut, so it is not kept.
std::string FaceBytesOf(const QString& family) {
    const std::optional<std::string> face = ToCp932(family);
    // The face must be shorter than 32 bytes so that at least one zero byte ends it in the field.
    // A name that cannot be converted to cp932 is left empty too.
    return face && face->size() < FaceBytes ? *face : std::string();
}

}  // namespace

std::string DefaultChatFontRecord() { return Encode({0, DefaultTwips, 0, 0, Cp932Text("ＭＳ ゴシック")}); }

ChatFont FontFromRecord(std::string_view record) {
    Bytes b{};
    // A record shorter than 60 bytes is padded with zeros, so its missing fields read as zero. Any
    // bytes past 60 are ignored.
    std::copy_n(record.begin(), std::min(record.size(), b.size()), b.begin());
    const std::uint32_t effects = GetU32(b.data(), EffectsAt);
    const auto twips = static_cast<std::int32_t>(GetU32(b.data(), HeightAt));
    const std::string_view face(reinterpret_cast<const char*>(b.data() + FaceAt), FaceBytes);

    // Only the low two bits of the pitch byte are checked: 0x31 & 0x3 gives 1, so a record this
    // code wrote as fixed pitch reads back as fixed pitch.
    QFont font(InstalledFace(FromCp932(TextUpTo(face, FaceBytes)), (b[PitchAt] & 0x3) == FixedPitch));
    // A zero or negative height falls back to 180 twips: 180 / 20 gives 9 points.
    font.setPointSizeF(static_cast<double>(twips > 0 ? twips : DefaultTwips) / TwipsPerPoint);
    font.setBold((effects & Bold) != 0);
    font.setItalic((effects & Italic) != 0);
    font.setUnderline((effects & Underline) != 0);
    font.setStrikeOut((effects & StrikeOut) != 0);
    return {font, ColourFromRef(GetU32(b.data(), ColourAt))};
}

std::string RecordFromFont(const QFont& font, const QColor& colour) {
    // A font sized in pixels has no point size, so the size Qt actually resolved is used instead.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    // Rounded to the nearest twip: 10.53 points × 20 gives 210.6, which is written as 211.
    const auto twips = static_cast<std::int32_t>(std::lround(points * TwipsPerPoint));
    const std::uint8_t pitch = QFontInfo(font).fixedPitch() ? FixedPitchModern : 0;
    return Encode({EffectsOf(font), twips, ColourRefFrom(colour), pitch, FaceBytesOf(font.family())});
}

}  // namespace orvel::ui

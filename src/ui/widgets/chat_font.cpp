/*
 * Converts between the stored chat font record and a QFont with its text colour. Reading decodes
 * the record, swaps a missing face for an installed Japanese one and sets the size and four effect
 * flags. Writing measures the same properties back, with the pitch taken from the font actually
 * matched.
 */
#include "ui/widgets/chat_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <cmath>

#include "app/chat_font_record.h"
#include "ui/widgets/colour_ref.h"
#include "ui/widgets/qt_text.h"

namespace orvel::ui {
namespace {

// Japanese faces likely on a Linux desktop, the monospaced ones first for a fixed-pitch face.
QString InstalledFace(const QString& face, bool fixedPitch) {
    // A stored face that is installed is kept. Otherwise the first installed candidate is used,
    // and if none is installed the stored face is returned for Qt's own substitution.
    if (!face.isEmpty() && QFontDatabase::hasFamily(face)) return face;
    QStringList candidates{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAexGothic"),
                           QStringLiteral("TakaoGothic"), QStringLiteral("VL Gothic")};
    const QStringList monospaced{QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic")};
    // For a fixed-pitch record, the monospaced faces come before the others.
    candidates = fixedPitch ? monospaced + candidates : candidates + monospaced;
    for (const QString& candidate : candidates)
        if (QFontDatabase::hasFamily(candidate)) return candidate;
    return face;
}

std::uint32_t EffectsOf(const QFont& font) {
    // Any weight from Bold up, including Black, counts as bold.
    return (font.weight() >= QFont::Bold ? app::BoldEffect : 0) | (font.italic() ? app::ItalicEffect : 0) |
           (font.underline() ? app::UnderlineEffect : 0) | (font.strikeOut() ? app::StrikeOutEffect : 0);
}

}  // namespace

ChatFont FontFromRecord(std::string_view record) {
    const app::ChatFontRecord stored = app::DecodeChatFont(record);
    QFont font(InstalledFace(FromCp932(stored.face), app::IsFixedPitch(stored.pitch)));
    // A height of zero or less takes the default height instead.
    const std::int32_t twips = stored.twips > 0 ? stored.twips : app::DefaultChatFontTwips;
    font.setPointSizeF(static_cast<double>(twips) / app::TwipsPerPoint);
    font.setBold((stored.effects & app::BoldEffect) != 0);
    font.setItalic((stored.effects & app::ItalicEffect) != 0);
    font.setUnderline((stored.effects & app::UnderlineEffect) != 0);
    font.setStrikeOut((stored.effects & app::StrikeOutEffect) != 0);
    return {font, ColourFromRef(stored.colour)};
}

std::string RecordFromFont(const QFont& font, const QColor& colour) {
    // pointSizeF() is -1 for a font sized in pixels; QFontInfo then gives the point size it
    // resolved to.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    return app::EncodeChatFont({.face = ToCp932(font.family()).value_or(std::string()),
                                .twips = static_cast<std::int32_t>(std::lround(points * app::TwipsPerPoint)),
                                .effects = EffectsOf(font),
                                .colour = ColourRefFrom(colour),
                                .pitch = QFontInfo(font).fixedPitch() ? app::FixedPitchModern : std::uint8_t{0}});
}

}  // namespace orvel::ui

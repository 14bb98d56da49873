/*
 * Asks for the output area's background colour and remembers it for the run. ask() always writes
 * the current colour to chatBackground, whether a colour was picked or not.
 */
#include "ui/widgets/background_colour.h"

#include <QColorDialog>
#include <utility>

#include "ui/widgets/colour_ref.h"

namespace orvel::ui {

std::optional<QColor> AskColour(QWidget* owner, const QColor& start) {
    // The flag is static, so the custom slots are blackened once per process; later picks stay in
    // those slots.
    static bool customColoursSet = false;  // Qt starts them white; later picks stay for the run
    if (!customColoursSet) {
        for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, Qt::black);
        customColoursSet = true;
    }
    const QColor picked = QColorDialog::getColor(start, owner, QStringLiteral("背景色"));
    // Qt's getColor returns an invalid colour on cancel, which becomes nullopt here.
    if (!picked.isValid()) return std::nullopt;
    return picked;
}

BackgroundColour::BackgroundColour(ColourChooser choose) : choose_(std::move(choose)) {}

std::optional<QColor> BackgroundColour::ask(QWidget* owner, SettingsRecord& record) {
    std::optional<QColor> picked = choose_(owner, current_);
    // Only a picked colour changes current_; a cancel keeps the last one.
    if (picked) current_ = *picked;
    record.Set(field::chatBackground, ColourRefFrom(current_));
    return picked;
}

}  // namespace orvel::ui

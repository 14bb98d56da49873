#pragma once

#include <QColor>
#include <functional>
#include <optional>

#include "store/settings_record.h"

class QWidget;

namespace orvel::ui {

// Asks for a colour starting from `start`; nullopt when cancelled.
using ColourChooser = std::function<std::optional<QColor>(QWidget* owner, const QColor& start)>;

// Qt's colour dialog; its 16 custom colours are black at the first question and then kept for
// the run.
std::optional<QColor> AskColour(QWidget* owner, const QColor& start);

// The output area's background colour of this run: white at start, whatever the remembered
// colour shows, and changed only by a picked colour.
class BackgroundColour {
public:
    explicit BackgroundColour(ColourChooser choose = AskColour);

    // Asks from the current colour. Picked or cancelled, the current colour is then stored in
    // chatBackground, so a cancel early in a run stores white. Returns the picked colour, for
    // the output area.
    std::optional<QColor> ask(QWidget* owner, SettingsRecord& record);

private:
    ColourChooser choose_;
    QColor current_{Qt::white};
};

}  // namespace orvel::ui

/*
 * Places an embedded QFontDialog, without its own buttons, above a row holding a colour button and
 * OK/Cancel buttons. The colour is kept in colour_ and shown as a swatch icon on the button.
 * chosen() combines the chooser's current font with that colour.
 */
#include "ui/dialogs/chat_font_dialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/ok_cancel_buttons.h"

namespace orvel::ui {
namespace {

constexpr int SwatchSize = 16;

}  // namespace

ChatFontDialog::ChatFontDialog(const ChatFont& start, QWidget* owner)
    : QDialog(owner), fonts_(new QFontDialog(start.font, this)), colourButton_(new QPushButton(this)) {
    setWindowTitle(QStringLiteral("フォント"));
    // Qt's chooser lives inside this dialog, without its own buttons, beside the colour.
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // Qt::Widget makes the chooser a child widget laid out inside this dialog rather than a
    // separate window.
    fonts_->setWindowFlags(Qt::Widget);
    // Escape inside the chooser would hide only the chooser and leave an empty dialog.
    connect(fonts_, &QDialog::rejected, this, &QDialog::reject);
    colourButton_->setObjectName(QStringLiteral("colourButton"));
    colourButton_->setText(QStringLiteral("色(&C)..."));
    connect(colourButton_, &QPushButton::clicked, this, &ChatFontDialog::askColour);

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(colourButton_);
    colourRow->addStretch();
    colourRow->addWidget(OkCancelButtons(this));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(colourRow);
    setColour(start.colour);
}

// The result reads the chooser's current selection, so it reflects whatever is picked at the
// moment it is called.
ChatFont ChatFontDialog::chosen() const { return {fonts_->currentFont(), colour_}; }

void ChatFontDialog::setColour(const QColor& colour) {
    colour_ = colour;
    // A solid 16 × 16 pixmap in the colour becomes the button's icon.
    QPixmap swatch(SwatchSize, SwatchSize);
    swatch.fill(colour);
    colourButton_->setIcon(QIcon(swatch));
}

void ChatFontDialog::askColour() {
    const QColor picked = QColorDialog::getColor(colour_, this, QStringLiteral("色"));
    // getColor returns an invalid colour when cancelled; in that case the old colour stays.
    if (picked.isValid()) setColour(picked);
}

}  // namespace orvel::ui

/*
 * A line edit that counts its limit in cp932 bytes through its own validator, which it owns. It
 * shows the validator's reason when input is refused and keeps stored bytes exact while the shown
 * text is untouched.
 */
#include "ui/widgets/cp932_line_edit.h"

#include <QToolTip>

#include "ui/widgets/cp932_validator.h"
#include "ui/widgets/qt_text.h"

namespace orvel::ui {

Cp932LineEdit::Cp932LineEdit(std::size_t maxBytes, QWidget* parent)
    : QLineEdit(parent), validator_(new Cp932Validator(maxBytes, this)) {
    setValidator(validator_);
    connect(this, &QLineEdit::inputRejected, this, &Cp932LineEdit::showRefusal);
}

std::string Cp932LineEdit::cp932() const {
    // While the text equals what setCp932 showed, the original bytes come back unchanged, even
    // where converting the text back would fail or give other bytes.
    if (!shownText_.isNull() && text() == shownText_) return shownBytes_;
    // Text with no cp932 form reads as empty.
    return ToCp932(text()).value_or(std::string());
}

void Cp932LineEdit::setCp932(std::string_view bytes) {
    shownBytes_ = bytes;
    shownText_ = FromCp932(bytes);
    // The exemption is set before the text, so the shown text always counts as acceptable.
    validator_->setExempt(shownText_);
    setText(shownText_);
}

void Cp932LineEdit::setColours(const QColor& text, const QColor& background) {
    QPalette colours = palette();
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::Base, background);
    setPalette(colours);
}

void Cp932LineEdit::showRefusal() {
    const QString note = validator_->lastRefusal();
    // The note appears just below the box's lower-left corner.
    QToolTip::showText(mapToGlobal(QPoint(0, height())), note, this);
    emit refused(note);
}

}  // namespace orvel::ui

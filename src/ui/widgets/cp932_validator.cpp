/*
 * Validates a whole text at a time: it must convert to cp932 and fit in maxBytes_. On refusal it
 * records the reason for Cp932LineEdit to show.
 */
#include "ui/widgets/cp932_validator.h"

#include "ui/widgets/qt_text.h"

namespace orvel::ui {

Cp932Validator::Cp932Validator(std::size_t maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}

QValidator::State Cp932Validator::validate(QString& input, int&) const {
    // The exempt stored text passes without any check.
    if (!exempt_.isNull() && input == exempt_) return Acceptable;
    const auto bytes = ToCp932(input);
    if (!bytes) {
        lastRefusal_ = QStringLiteral("「%1」はこの欄に入力できない文字です。").arg(FirstUncarriable(input));
        return Invalid;
    }
    if (bytes->size() > maxBytes_) {
        // The full-width count is half the byte limit, so 20 bytes reads as 半角20字（全角10字）.
        lastRefusal_ = QStringLiteral("この欄には半角%1字（全角%2字）まで入力できます。").arg(maxBytes_).arg(maxBytes_ / 2);
        return Invalid;
    }
    return Acceptable;
}

}  // namespace orvel::ui

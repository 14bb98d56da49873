#pragma once

#include <QString>
#include <QValidator>
#include <cstddef>

namespace orvel::ui {

// Accepts a text only when cp932 can carry it within `maxBytes` bytes (a full-width character
// counts 2), so nothing over a field's width or turned into mojibake can be typed or pasted.
class Cp932Validator : public QValidator {
public:
    Cp932Validator(std::size_t maxBytes, QObject* parent);

    State validate(QString& input, int& pos) const override;

    // A text already stored is shown as it is, even when it could not be typed now.
    void setExempt(const QString& text) { exempt_ = text; }
    // Why the last refused text was refused, in words for the person typing.
    const QString& lastRefusal() const { return lastRefusal_; }

private:
    std::size_t maxBytes_;
    QString exempt_;
    mutable QString lastRefusal_;
};

}  // namespace orvel::ui

#pragma once

#include <QColor>
#include <QLineEdit>
#include <cstddef>
#include <string>
#include <string_view>

namespace orvel::ui {

class Cp932Validator;

// A text box whose limit counts cp932 bytes. Typed, pasted and input-method text that would
// pass the limit or that cp932 cannot carry is refused as a whole, with a note beside the box.
class Cp932LineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit Cp932LineEdit(std::size_t maxBytes, QWidget* parent = nullptr);

    // The text as cp932 bytes; the bytes given to setCp932 while the text is unchanged.
    std::string cp932() const;
    void setCp932(std::string_view bytes);
    void setColours(const QColor& text, const QColor& background);

signals:
    void refused(const QString& note);

private:
    void showRefusal();

    Cp932Validator* validator_;
    std::string shownBytes_;
    QString shownText_;
};

}  // namespace orvel::ui

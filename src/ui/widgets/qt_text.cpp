#include "ui/widgets/qt_text.h"

#include "store/cp932.h"

namespace orvel::ui {

QString FromCp932(std::string_view bytes) { return QString::fromStdString(Cp932ToUtf8(bytes)); }

std::optional<std::string> ToCp932(const QString& text) {
    // A zero would end the stored text early; no cp932 field can hold one.
    if (text.contains(QChar(0))) return std::nullopt;
    return Utf8ToCp932(text.toStdString());
}

QString FirstUncarriable(const QString& text) {
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString one = text.mid(i, pair ? 2 : 1);
        if (!ToCp932(one)) return one;
        i += one.size();
    }
    return {};
}

}  // namespace orvel::ui

/*
 * A line edit for dotted IPv4 addresses: a regex validator admits partial input, and address()
 * fills in what is missing.
 */
#include "ui/widgets/ipv4_edit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStringList>

namespace orvel::ui {

namespace {
constexpr int OctetCount = 4;
}

Ipv4Edit::Ipv4Edit(QWidget* parent) : QLineEdit(parent) {
    // Allows up to four numbers of 0 to 255, each of which may still be empty, so partly typed
    // addresses like "10." pass.
    static const QRegularExpression dotted(
        QStringLiteral("^((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])?\\.){0,3}(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])?$"));
    setValidator(new QRegularExpressionValidator(dotted, this));
    setMaxLength(15);
}

std::string Ipv4Edit::address() const {
    QStringList octets = text().split(QLatin1Char('.'));
    while (octets.size() < OctetCount) octets.append(QString());
    for (QString& octet : octets)
        if (octet.isEmpty()) octet = QStringLiteral("0");
    return octets.join(QLatin1Char('.')).toStdString();
}

void Ipv4Edit::setAddress(std::string_view dotted) { setText(QString::fromLatin1(dotted.data(), static_cast<qsizetype>(dotted.size()))); }

}  // namespace orvel::ui

#pragma once

#include <QLineEdit>
#include <string>
#include <string_view>

namespace orvel::ui {

// A dotted IPv4 address box: digits and dots only, four numbers of 0 to 255. An octet left
// blank reads as 0, so what is stored is always a whole address.
class Ipv4Edit : public QLineEdit {
    Q_OBJECT
public:
    explicit Ipv4Edit(QWidget* parent = nullptr);

    std::string address() const;
    void setAddress(std::string_view dotted);
};

}  // namespace orvel::ui

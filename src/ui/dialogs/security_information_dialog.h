#pragma once

#include <QDialog>

#include "cipher/key.h"
#include "net/message_buffer.h"

namespace orvel::ui {

// "セキュリティ情報": the first 30 bytes of the newest line and a sample of them enciphered.
// With no line yet both boxes stay empty.
class SecurityInformationDialog : public QDialog {
    Q_OBJECT
public:
    SecurityInformationDialog(const MessageBuffer& messages, const Key& ownKey, QWidget* parent = nullptr);
};

}  // namespace orvel::ui

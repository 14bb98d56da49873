#pragma once

#include <QGroupBox>

#include "store/preferences.h"

class QCheckBox;

namespace orvel::ui {

// "デスクトップ通知": whether a line that arrives unseen is shown on the desktop, and with its
// text or without. Kept in the preferences, not in the settings record.
class NotificationChoices : public QGroupBox {
    Q_OBJECT
public:
    NotificationChoices(Preferences& preferences, QWidget* parent);

    void store();

private:
    Preferences& preferences_;
    QCheckBox* notify_;
    QCheckBox* withText_;
};

}  // namespace orvel::ui

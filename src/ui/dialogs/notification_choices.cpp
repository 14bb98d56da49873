/*
 * A group box with two check boxes, read from the preferences when built and written back only
 * when store() is called. The second box is enabled only while the first is checked, through the
 * toggled connection.
 */
#include "ui/dialogs/notification_choices.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace orvel::ui {

NotificationChoices::NotificationChoices(Preferences& preferences, QWidget* parent)
    : QGroupBox(QStringLiteral("デスクトップ通知"), parent),
      preferences_(preferences),
      notify_(new QCheckBox(QStringLiteral("チャットを見ていない時に届いた発言を通知する"), this)),
      withText_(new QCheckBox(QStringLiteral("通知に発言の内容を含める"), this)) {
    notify_->setObjectName(QStringLiteral("notifyCheck"));
    withText_->setObjectName(QStringLiteral("notificationTextCheck"));
    // Both choices are passed true as the fallback, so preferences without these flags show both
    // boxes ticked.
    notify_->setChecked(preferences.Flag(preference::notifications, true));
    withText_->setChecked(preferences.Flag(preference::notificationText, true));
    withText_->setEnabled(notify_->isChecked());
    connect(notify_, &QCheckBox::toggled, withText_, &QWidget::setEnabled);
    auto* column = new QVBoxLayout(this);
    column->addWidget(notify_);
    column->addWidget(withText_);
}

void NotificationChoices::store() {
    preferences_.SetFlag(preference::notifications, notify_->isChecked());
    // The text choice is stored even while its box is disabled, so its last state is kept for when
    // notifications are turned back on.
    preferences_.SetFlag(preference::notificationText, withText_->isChecked());
}

}  // namespace orvel::ui

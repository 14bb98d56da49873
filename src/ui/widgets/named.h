#pragma once

#include <QString>

namespace orvel::ui {

// Gives a widget the object name tests find it by and the name a screen reader says.
template <typename Widget>
Widget* Named(Widget* widget, const char* objectName, const QString& accessibleName) {
    widget->setObjectName(QString::fromLatin1(objectName));
    widget->setAccessibleName(accessibleName);
    return widget;
}

}  // namespace orvel::ui

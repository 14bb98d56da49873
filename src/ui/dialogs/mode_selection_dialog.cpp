/*
 * Startup dialog with four buttons in a column on a light green background. The two mode buttons
 * record their mode and accept. The properties button only emits a signal and leaves the dialog
 * open. Cancel rejects, so the mode stays Cancelled.
 */
#include "ui/dialogs/mode_selection_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace orvel::ui {
namespace {

QPushButton* Button(const QString& text, const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    // Auto-default off keeps any of these buttons from becoming the one Enter presses.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

ModeSelectionDialog::ModeSelectionDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("起動モード設定"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(200, 250, 210));
    colours.setColor(QPalette::WindowText, QColor(9, 2, 10));
    setPalette(colours);
    // Without auto-fill, the Window colour set in the palette would not paint the dialog's
    // background.
    setAutoFillBackground(true);

    QPushButton* server = Button(QStringLiteral("サーバモード"), "serverButton", this);
    QPushButton* client = Button(QStringLiteral("クライアントモード"), "clientButton", this);
    QPushButton* properties = Button(QStringLiteral("プロパティ"), "propertiesButton", this);
    QPushButton* cancel = Button(QStringLiteral("ｷｬﾝｾﾙ"), "cancelButton", this);
    connect(server, &QPushButton::clicked, this, [this] { choose(Mode::Server); });
    connect(client, &QPushButton::clicked, this, [this] { choose(Mode::Client); });
    // The dialog stays open; whoever receives the signal decides what to show.
    connect(properties, &QPushButton::clicked, this, &ModeSelectionDialog::propertiesRequested);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    for (QPushButton* b : {server, client, properties, cancel}) layout->addWidget(b);
}

// The mode is set before accept(), so a caller that reads mode() after exec() returns sees it.
void ModeSelectionDialog::choose(Mode mode) {
    mode_ = mode;
    accept();
}

}  // namespace orvel::ui

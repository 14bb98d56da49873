/*
 * Shows the program's name and version with an OK button and a help button. The help button looks
 * up the help file from the current and application directories and passes it to openUrl_. It
 * reports through showBox_ only when opening fails.
 */
#include "ui/dialogs/version_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "ui/dialogs/help_file.h"
#include "ui/widgets/named.h"

namespace orvel::ui {

VersionDialog::VersionDialog(QWidget* parent, OpenUrlFunction openUrl, MessageBoxFunction showBox)
    : QDialog(parent), openUrl_(std::move(openUrl)), showBox_(std::move(showBox)) {
    setObjectName(QStringLiteral("versionDialog"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    // ORVEL_VERSION must expand to a string literal, because it is joined to the text at compile
    // time.
    auto* product = Named(new QLabel(QStringLiteral("Orvel Ver." ORVEL_VERSION), this), "productLabel",
                          QStringLiteral("Orvel"));
    auto* purpose = new QLabel(QStringLiteral("仲間内のための暗号化チャット"), this);
    auto* help = Named(new QPushButton(QStringLiteral("ヘルプを開く"), this), "helpButton",
                       QStringLiteral("ヘルプを開く"));
    auto* ok = Named(new QPushButton(QStringLiteral("OK"), this), "okButton", QStringLiteral("OK"));
    // Makes OK the default button, so Enter presses it.
    ok->setDefault(true);
    connect(help, &QPushButton::clicked, this, &VersionDialog::openHelp);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addWidget(purpose);
    layout->addLayout(buttons);
}

void VersionDialog::openHelp() {
    const auto page = HelpFilePath(QDir::currentPath(), QCoreApplication::applicationDirPath());
    // If no page is found, nothing is shown. If a page is found but cannot be opened, a box gives
    // its path with native separators.
    if (page && !openUrl_(QUrl::fromLocalFile(*page)))
        showBox_(this, {QStringLiteral("ヘルプを開くプログラムが見つかりませんでした。ヘルプはブラウザで次のファイルを開くと読めます。"),
                        QStringLiteral("ヘルプ"), QMessageBox::Information, QMessageBox::Ok, QDir::toNativeSeparators(*page)});
    // The dialog closes whichever way help went.
    accept();
}

}  // namespace orvel::ui

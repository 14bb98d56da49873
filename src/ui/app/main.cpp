#include <QApplication>
#include <filesystem>

#include "ui/app/japanese_translations.h"
#include "ui/app/orvel_app.h"
#include "ui/app/screen_fit.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/orvel.png")));
    orvel::ui::InstallJapaneseTranslations(application);
    orvel::ui::KeepWindowsOnScreen(application);
    // Only the first character of the first argument means anything: S, or C and an address.
    const orvel::app::CommandLine commandLine = orvel::app::ParseCommandLine(argc > 1 ? argv[1] : "");
    orvel::ui::OrvelApp orvel(std::filesystem::current_path(), commandLine);
    if (!orvel.start()) return 0;
    return QApplication::exec();
}

#pragma once

class QCoreApplication;

namespace orvel::ui {

// Qt's own dialogs (files, colours, fonts) speak Japanese beside the program's Japanese boxes,
// whatever the desktop's language. False when Qt's translation is not installed; the dialogs
// then stay in English and everything else works.
bool InstallJapaneseTranslations(QCoreApplication& application);

}  // namespace orvel::ui

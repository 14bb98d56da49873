/*
 * Tests of the desktop program against the files of its data directory. init gives each test a
 * fresh directory with an own key and two friends. Each test starts OrvelApp straight in client
 * mode, so no mode dialog appears, and a BoxRecorder collects the message boxes instead of showing
 * them. Dialogs are answered by handlers registered with WhenShown before the action that opens
 * them. Together the tests cover rewriting the book on a new key, refusing a second program in the
 * same directory, a first run that finds an old book, and the activity lamp.
 */
#include <QTest>

#include "data_dir.h"
#include "store/address_book.h"
#include "store/cp932.h"
#include "store/settings_file.h"
#include "temp_dir.h"
#include "ui/widgets/lamp_button.h"
#include "ui/windows/controller_window.h"
#include "ui/dialogs/first_run_dialog.h"
#include "ui/app/orvel_app.h"
#include "app/settings_checks.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui_test_support.h"

using namespace orvel;
using namespace orvel::ui;
using namespace orvel::test;

namespace {

// Started in client mode, the program does not ask for the mode.
const app::CommandLine StraightToClientMode{true, "127.0.0.1"};

}  // namespace

// The desktop program and the files of its directory.
class DesktopDataTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void aNewOwnKeyRewritesTheBookAtOnce();
    void aSecondProgramInTheDirectoryIsRefused();
    void aFirstRunReadsABookLeftInTheDirectory();
    void theControllersWorkLightsTheActivityLamp();

private:
    // A unique_ptr so that init can replace the directory before every test; the old one is
    // removed along with its files when it is replaced.
    std::unique_ptr<TempDir> dir_;
};

// QtTest calls init before each test slot, so no test sees files left by another.
void DesktopDataTest::init() {
    dir_ = std::make_unique<TempDir>();
    const std::string error = PrepareDataDir(dir_->path(), {{"init", "--handle", "はな", "--key", "hanakey1"},
                                                            {"friends", "add", "たろう", "tarokey1"},
                                                            {"friends", "add", "じろう", "jirokey1"}});
    if (!error.empty()) qFatal("%s", error.c_str());
}

// Checked before the exit, as a crash would leave the files.
void DesktopDataTest::aNewOwnKeyRewritesTheBookAtOnce() {
    BoxRecorder boxes;
    OrvelApp app(dir_->path(), StraightToClientMode, boxes.function());
    QVERIFY(app.start());
    WhenShown<SettingsDialog>([](SettingsDialog* dialog) {
        Enter(dialog, "ownKeyEdit", QStringLiteral("新しい鍵"));
        Press(dialog, QDialogButtonBox::Ok);
    });
    // The properties button opens the settings dialog, whose handler above enters the new key and
    // presses OK.
    Click(app.controllerWindow(), "propertiesButton");
    // No box means the key change raised no error.
    QVERIFY(boxes.requests.empty());

    StoredSettings settings;
    StoredAddressBook book;
    std::string error;
    QCOMPARE(LoadSettings(dir_->path(), settings, {}, error), LoadOutcome::Loaded);
    QCOMPARE(Cp932ToUtf8(app::KeyText(settings.record.Get(field::ownKey))), std::string("新しい鍵"));
    // Reading the book with the new key and finding both friends in their order shows it was
    // rewritten before the exit.
    QVERIFY(LoadAddressBook(dir_->path(), settings.record.Get(field::ownKey), book, error));
    QCOMPARE(book.book.Count(), 2);
    QCOMPARE(Cp932ToUtf8(book.book.Entry(0).Name()), std::string("たろう"));
    QCOMPARE(Cp932ToUtf8(book.book.Entry(1).Name()), std::string("じろう"));
    app.exit();
}

void DesktopDataTest::aSecondProgramInTheDirectoryIsRefused() {
    BoxRecorder firstBoxes, secondBoxes;
    {
        OrvelApp first(dir_->path(), StraightToClientMode, firstBoxes.function());
        QVERIFY(first.start());
        OrvelApp second(dir_->path(), StraightToClientMode, secondBoxes.function());
        QVERIFY(!second.start());
        QCOMPARE(secondBoxes.requests.size(), std::size_t{1});
        // The refusal names the directory in question.
        QVERIFY2(secondBoxes.lastText().contains(QString::fromStdString(dir_->path().string())),
                 qPrintable(secondBoxes.lastText()));
        QCOMPARE(secondBoxes.requests.back().caption, QStringLiteral("エラー"));
        first.exit();
    }
    OrvelApp later(dir_->path(), StraightToClientMode, secondBoxes.function());
    // Once the first program has exited, the same directory can be opened again.
    QVERIFY(later.start());
    later.exit();
}

// The first run knows no earlier key to re-encipher with: the book is read with the key given,
// and left as it is.
void DesktopDataTest::aFirstRunReadsABookLeftInTheDirectory() {
    // With the settings file gone the program takes its first run, while the book written by init
    // stays.
    std::filesystem::remove(dir_->path() / SettingsFileName);
    const auto bookBefore = ReadAll(dir_->path() / AddressBookFileName);
    WhenShown<FirstRunDialog>([](FirstRunDialog* dialog) {
        Enter(dialog, "handleNameEdit", QStringLiteral("はな"));
        Enter(dialog, "ownKeyEdit", QStringLiteral("hanakey1"));
        Press(dialog, QDialogButtonBox::Ok);
    });
    BoxRecorder boxes;
    OrvelApp app(dir_->path(), StraightToClientMode, boxes.function());
    QVERIFY(app.start());
    // Both friends were read with the key entered in the first-run dialog.
    QCOMPARE(app.state().addressBook.book.Count(), 2);
    QCOMPARE(Cp932ToUtf8(app.state().addressBook.book.Entry(1).Name()), std::string("じろう"));
    // Byte-for-byte equal: the first run rewrote nothing.
    QCOMPARE(ReadAll(dir_->path() / AddressBookFileName), bookBefore);
    app.exit();
}

void DesktopDataTest::theControllersWorkLightsTheActivityLamp() {
    BoxRecorder boxes;
    OrvelApp app(dir_->path(), StraightToClientMode, boxes.function());
    QVERIFY(app.start());
    auto* lamp = app.controllerWindow()->findChild<LampButton*>(QStringLiteral("activityLamp"));
    QVERIFY(lamp);
    // Dimmed first so that only the click can light it.
    lamp->setBright(false);
    Click(app.controllerWindow(), QStringLiteral("logViewButton"));
    // Checked straight after the click, with no waiting.
    QVERIFY(lamp->isBright());
    app.exit();
}

QTEST_MAIN(DesktopDataTest)
#include "desktop_data_test.moc"

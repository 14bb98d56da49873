/*
 * Tests the secret-function dialog, which edits a SettingsRecord through action radio buttons,
 * feature check boxes, a tray icon combo box, text boxes and browse buttons, and what OK and
 * Cancel leave in the record. openDialog() hands the dialog the fixture record, a save callback
 * that counts calls, the BoxRecorder's function and a file-question callback that logs its
 * arguments in asked_ and answers with fileAnswer_, so browsing opens no real file dialog. init()
 * rebuilds the record before each test with tray icon 2, action 1 and an application path, which
 * several tests take as the opened state. One test saves to and loads from a real settings file in
 * a temporary directory instead.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>

#include "store/cp932.h"
#include "store/settings_file.h"
#include "ui/dialogs/ask_file_name.h"
#include "ui/dialogs/secret_function_dialog.h"
#include "ui_test_support.h"

// These declarations let QTest data columns and QFETCH carry the optional answer and the FileKind
// enum.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(orvel::ui::FileKind)

using namespace orvel;
using namespace orvel::ui;
using namespace orvel::test;

namespace {

// Object names of the action radios, in the order of stored action values 1 to 4, as the data rows
// show.
const QString Radios[] = {"minimiseRadio", "trayRadio", "exitRadio", "conspicuousRadio"};

// Returns the first checked radio's name, or an empty string when none is checked, which the
// out-of-range action rows expect.
QString CheckedRadio(const QWidget* dialog) {
    for (const QString& name : Radios)
        if (Find<QRadioButton>(dialog, name)->isChecked()) return name;
    return {};
}

}  // namespace

class SecretFunctionDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void actionOpensAndStores_data();
    void actionOpensAndStores();
    void okStoresEveryField();
    void iconMustBePickedFromTheList_data();
    void iconMustBePickedFromTheList();
    void browseFillsTheBox_data();
    void browseFillsTheBox();
    void cancelAfterBrowseKeepsTheRecord();
    void returnPasswordSurvivesSaveAndLoad_data();
    void returnPasswordSurvivesSaveAndLoad();
    void saveFailureIsShownAndTheDialogCloses();

private:
    std::unique_ptr<SecretFunctionDialog> openDialog();

    SettingsRecord record_;
    int saves_ = 0;
    bool saveWorks_ = true;
    BoxRecorder boxes_;
    std::vector<std::pair<QString, FileKind>> asked_;  // initial name and kind of each file question
    // Handed back as the file callback's answer; an empty optional is how a test makes the
    // question come back without a name.
    std::optional<QString> fileAnswer_;
};

// Clear() plus the values the tests assume on opening: icon 2, action 1 and "/usr/bin/old" as the
// application path.
void SecretFunctionDialogTest::init() {
    record_.Clear();
    record_.Set(field::trayIconIndex, 2);
    record_.Set(field::surpriseAction, 1);
    record_.Set(field::appPath, "/usr/bin/old");
    saves_ = 0;
    saveWorks_ = true;
    boxes_ = {};
    asked_.clear();
    fileAnswer_.reset();
}

// Unlike the list editors, this dialog takes no remembered index but a fourth callback for file
// questions.
std::unique_ptr<SecretFunctionDialog> SecretFunctionDialogTest::openDialog() {
    return std::make_unique<SecretFunctionDialog>(
        record_,
        [this](std::string& error) {
            ++saves_;
            if (!saveWorks_) error = "disk full";
            return saveWorks_;
        },
        boxes_.function(),
        [this](QWidget*, const QString& initialName, FileKind kind) {
            asked_.emplace_back(initialName, kind);
            return fileAnswer_;
        });
}

// Stored 0 shows as minimise and values above 4 check no radio; in all those cases OK stores 1, so
// OK with nothing checked writes the minimise value.
void SecretFunctionDialogTest::actionOpensAndStores_data() {
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<quint32>("storedByOk");
    QTest::newRow("0 shows as minimise") << 0u << "minimiseRadio" << 1u;
    QTest::newRow("minimise") << 1u << "minimiseRadio" << 1u;
    QTest::newRow("tray") << 2u << "trayRadio" << 2u;
    QTest::newRow("exit") << 3u << "exitRadio" << 3u;
    QTest::newRow("conspicuous") << 4u << "conspicuousRadio" << 4u;
    QTest::newRow("5: none checked, OK stores 1") << 5u << "" << 1u;
    QTest::newRow("all bits: none checked, OK stores 1") << 0xFFFFFFFFu << "" << 1u;
}

void SecretFunctionDialogTest::actionOpensAndStores() {
    QFETCH(quint32, stored);
    QFETCH(QString, shown);
    QFETCH(quint32, storedByOk);
    record_.Set(field::surpriseAction, stored);
    auto dialog = openDialog();
    QCOMPARE(CheckedRadio(dialog.get()), shown);
    Press(dialog.get(), QDialogButtonBox::Ok);
    QCOMPARE(record_.Get(field::surpriseAction), storedByOk);
    QCOMPARE(saves_, 1);
}

// Sets every check box, picks the fourth action and fills each text box, then compares the whole
// raw record with one built field by field, so a field written to the wrong place shows up as a
// byte difference. trayIconIndex 2 from init() is untouched here and must survive OK; appPath
// takes the new text.
void SecretFunctionDialogTest::okStoresEveryField() {
    auto dialog = openDialog();
    const auto check = [&](const char* name) { Find<QCheckBox>(dialog.get(), name)->setChecked(true); };
    check("secretOnCheck");
    check("miniMessengerCheck");
    check("miniPagerCheck");
    check("miniColourCheck");
    check("launchAppCheck");
    Find<QRadioButton>(dialog.get(), "conspicuousRadio")->click();
    Enter(dialog.get(), "trayMessageEdit", "メモ帳");
    Enter(dialog.get(), "appPathEdit", "/usr/bin/gedit");
    Enter(dialog.get(), "appArgumentsEdit", "--new-window 報告書.txt");
    Enter(dialog.get(), "returnPasswordEdit", "pw12");
    Press(dialog.get(), QDialogButtonBox::Ok);

    SettingsRecord expected;
    expected.Set(field::secretOn, 1);
    expected.Set(field::surpriseAction, 4);
    expected.Set(field::trayIconIndex, 2);
    // Text fields hold CP932 bytes, hence Cp932Text for the Japanese values.
    expected.Set(field::trayMessage, Cp932Text("メモ帳"));
    expected.Set(field::miniMessengerOn, 1);
    expected.Set(field::miniPagerOn, 1);
    expected.Set(field::launchAppOn, 1);
    expected.Set(field::appPath, "/usr/bin/gedit");
    expected.Set(field::miniColour, 1);
    expected.Set(field::appArguments, Cp932Text("--new-window 報告書.txt"));
    expected.Set(field::returnPassword, "pw12");
    QVERIFY(record_.Raw() == expected.Raw());
    QCOMPARE(saves_, 1);
    QVERIFY(boxes_.requests.empty());
}

// Rows give the stored icon index, text typed into the editable combo box, Down presses afterwards
// and the index OK must store, or -1 when OK must refuse. Only an entry picked from the list
// counts: a stored index past the 7 entries, or any typed text, even an entry's own name, is
// refused. From stored 2, three Down presses store 5, and one Down after typed text stores 3.
void SecretFunctionDialogTest::iconMustBePickedFromTheList_data() {
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downPresses");
    QTest::addColumn<int>("storedByOk");  // -1: refused
    QTest::newRow("the stored icon") << 2u << "" << 0 << 2;
    QTest::newRow("transparent") << 0u << "" << 0 << 0;
    QTest::newRow("picked with the keys") << 2u << "" << 3 << 5;
    QTest::newRow("no such icon stored") << 7u << "" << 0 << -1;
    QTest::newRow("other text typed") << 2u << "時計" << 0 << -1;
    QTest::newRow("an entry's name typed") << 2u << "プリンター" << 0 << -1;
    QTest::newRow("typed, then picked") << 2u << "時計" << 1 << 3;
}

void SecretFunctionDialogTest::iconMustBePickedFromTheList() {
    QFETCH(quint32, stored);
    QFETCH(QString, typed);
    QFETCH(int, downPresses);
    QFETCH(int, storedByOk);
    record_.Set(field::trayIconIndex, stored);
    auto dialog = openDialog();
    auto* list = Find<QComboBox>(dialog.get(), "trayIconList");
    // Seven entries means indexes 0 to 6, so the stored 7 in one row is out of range.
    QCOMPARE(list->count(), 7);
    QCOMPARE(list->itemText(2), QStringLiteral("ＩＣＱ"));
    if (!typed.isEmpty()) {
        // Select-all and Delete clear the combo's text before the typed text goes in, ending with
        // Return.
        list->lineEdit()->selectAll();
        QTest::keyClick(list->lineEdit(), Qt::Key_Delete);
        TypeEach(list->lineEdit(), typed);
        QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    }
    for (int i = 0; i < downPresses; ++i) QTest::keyClick(list, Qt::Key_Down);
    // Snapshot to show that a refused OK leaves every byte of the record as it was opened.
    const SettingsRecord::Bytes opened = record_.Raw();
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    Press(dialog.get(), QDialogButtonBox::Ok);

    if (storedByOk >= 0) {
        QCOMPARE(record_.Get(field::trayIconIndex), quint32(storedByOk));
        QCOMPARE(accepted.count(), 1);
        QVERIFY(boxes_.requests.empty());
        return;
    }
    // A refusal does not accept the dialog, saves nothing and shows exactly one warning.
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(saves_, 0);
    QVERIFY(record_.Raw() == opened);
    QCOMPARE(boxes_.requests.size(), std::size_t{1});
    QCOMPARE(boxes_.lastText(), QStringLiteral("偽装アイコンを選択して下さい！"));
    QCOMPARE(boxes_.requests[0].caption, QStringLiteral("注意！"));
    QCOMPARE(boxes_.requests[0].icon, QMessageBox::Warning);
}

// Rows give the browse button, its text box, the file kind it must ask for, the callback's answer
// and the text expected afterwards. A cancelled question or an empty name leaves "/usr/bin/old" in
// place, and a 61-character answer, longer than the field, leaves the options box empty.
void SecretFunctionDialogTest::browseFillsTheBox_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("shown");
    QTest::newRow("application") << "appPathBrowseButton" << "appPathEdit" << FileKind::Executable
                                 << std::optional<QString>("/opt/表計算/calc") << "/opt/表計算/calc";
    QTest::newRow("options") << "appArgumentsBrowseButton" << "appArgumentsEdit" << FileKind::Any
                             << std::optional<QString>("/home/me/a.txt") << "/home/me/a.txt";
    QTest::newRow("cancelled") << "appPathBrowseButton" << "appPathEdit" << FileKind::Executable
                               << std::optional<QString>() << "/usr/bin/old";
    QTest::newRow("empty name") << "appPathBrowseButton" << "appPathEdit" << FileKind::Executable
                                << std::optional<QString>("") << "/usr/bin/old";
    QTest::newRow("longer than the field") << "appArgumentsBrowseButton" << "appArgumentsEdit" << FileKind::Any
                                           << std::optional<QString>("/" + QString(60, 'x')) << "";
}

void SecretFunctionDialogTest::browseFillsTheBox() {
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(FileKind, kind);
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, shown);
    fileAnswer_ = answer;
    auto dialog = openDialog();
    Click(dialog.get(), button);
    QCOMPARE(asked_.size(), std::size_t{1});
    // In every row the question starts from an empty name, even when the box already holds
    // "/usr/bin/old".
    QCOMPARE(asked_[0].first, QString());
    QCOMPARE(asked_[0].second, kind);
    QCOMPARE(Find<QLineEdit>(dialog.get(), box)->text(), shown);
}

// Browsing only changes the box; Cancel then leaves the record, including its application path, as
// opened and saves nothing.
void SecretFunctionDialogTest::cancelAfterBrowseKeepsTheRecord() {
    fileAnswer_ = QStringLiteral("/usr/bin/new");
    auto dialog = openDialog();
    const SettingsRecord::Bytes opened = record_.Raw();
    Click(dialog.get(), "appPathBrowseButton");
    QCOMPARE(Find<QLineEdit>(dialog.get(), "appPathEdit")->text(), QStringLiteral("/usr/bin/new"));
    Press(dialog.get(), QDialogButtonBox::Cancel);
    QVERIFY(record_.Raw() == opened);
    QCOMPARE(record_.Get(field::appPath), std::string("/usr/bin/old"));
    QCOMPARE(saves_, 0);
}

// The password field keeps 6 bytes and longer input is cut there: "abcdefgh" keeps "abcdef", and
// four full-width characters at 2 CP932 bytes each keep three.
void SecretFunctionDialogTest::returnPasswordSurvivesSaveAndLoad_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("short") << "ab" << "ab";
    QTest::newRow("6 bytes") << "pass12" << "pass12";
    QTest::newRow("8 typed, 6 taken") << "abcdefgh" << "abcdef";
    QTest::newRow("full-width stops at 6 bytes") << "秘密の鍵" << "秘密の";
}

// The box takes what the file keeps, so the password that the dialog accepts still works
// after a restart.
void SecretFunctionDialogTest::returnPasswordSurvivesSaveAndLoad() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // A real round trip: the dialog's save callback writes stored through SaveSettings into a file
    // in this temporary directory.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::filesystem::path path = dir.path().toStdString();
    StoredSettings stored;
    stored.record = record_;
    // The dialog edits stored.record, so what OK writes is what SaveSettings puts in the file; no
    // file callback is given since this test does not browse.
    SecretFunctionDialog dialog(
        stored.record, [&](std::string& error) { return SaveSettings(path, stored, error); }, boxes_.function());
    auto* box = Find<QLineEdit>(&dialog, "returnPasswordEdit");
    // Password echo mode, so the typed text is never shown in the box.
    QCOMPARE(box->echoMode(), QLineEdit::Password);
    TypeEach(box, typed);
    Press(&dialog, QDialogButtonBox::Ok);
    QVERIFY(boxes_.requests.empty());

    StoredSettings loaded;
    std::string error;
    const LoadOutcome outcome = LoadSettings(path, loaded, [](SettingsRecord&) { return false; }, error);
    QVERIFY(outcome == LoadOutcome::Loaded);
    QCOMPARE(loaded.record.Get(field::returnPassword), Cp932Text(kept.toStdString()));
    // The value kept in memory after OK matches the one read back, so nothing is cut on the way to
    // the file.
    QCOMPARE(stored.record.Get(field::returnPassword), loaded.record.Get(field::returnPassword));
}

// A failed save still accepts and closes the dialog; the failure appears as a box with the
// callback's "disk full" as detail.
void SecretFunctionDialogTest::saveFailureIsShownAndTheDialogCloses() {
    saveWorks_ = false;
    auto dialog = openDialog();
    Press(dialog.get(), QDialogButtonBox::Ok);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(boxes_.lastText(), QStringLiteral("ユーザー設定ファイルのオープンに失敗しました。"));
    QCOMPARE(boxes_.requests.back().detail, QStringLiteral("disk full"));
}

QTEST_MAIN(SecretFunctionDialogTest)
#include "secret_function_dialog_test.moc"

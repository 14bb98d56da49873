/*
 * Drives the address-book and user-dictionary editor dialogs through their widgets and checks what
 * they leave in the fixture's AddressBook and UserDictionary. Before each test, init() resets the
 * book, the dictionary, the remembered index, the save counter and the recorded message boxes.
 * Each test then opens an editor through openBook() or openDictionary(). Both give the editor
 * these fixture objects, a save callback that counts its calls, and the BoxRecorder's function, so
 * the checks can read results from the fixture and the recorder. The anonymous-namespace helpers
 * find widgets by object name and act on the list and the update and delete buttons.
 */
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "ui_test_support.h"
#include "store/cp932.h"
#include "ui/dialogs/address_book_editor.h"
#include "ui/widgets/cp932_line_edit.h"
#include "ui/dialogs/dictionary_editor.h"

using namespace orvel;
using namespace orvel::ui;
using namespace orvel::test;

namespace {

// Emits itemDoubleClicked directly instead of simulating the mouse, so the dialog's row-choosing
// handler runs without the list being shown; row must be in range, since QListWidget::item gives
// null otherwise.
void DoubleClick(QWidget* dialog, int row) {
    auto* list = Find<QListWidget>(dialog, "list");
    emit list->itemDoubleClicked(list->item(row));
}

// Collects every row's text in order, so a test can compare the whole list against one
// QStringList.
QStringList ListedItems(QWidget* dialog) {
    auto* list = Find<QListWidget>(dialog, "list");
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items.append(list->item(i)->text());
    return items;
}

// How many of "更新" and the delete button are enabled: they go together, so 0 or 2.
int EnabledItemCommands(QWidget* dialog) {
    return int(Find<QPushButton>(dialog, "updateButton")->isEnabled()) +
           int(Find<QPushButton>(dialog, "deleteButton")->isEnabled());
}

}  // namespace

// Qt Test runs each private slot as a test case and calls init() before each one; a slot with a
// _data partner runs once per row that partner adds.
class ListEditorTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void bookAddRefusals_data();
    void bookAddRefusals();
    void bookAddTakesTheFirstEightKeyBytes();
    void bookUpdateChangesTheChosenEntry();
    void bookUpdateRefusesAShortKey();
    void bookDeleteMovesLaterEntriesDown();
    void bookRefusesToDeleteAFriendOnline();
    void bookClosingRemovesEmptiedNames();
    void bookEscapeSavesToo();
    void bookRemembersTheChosenIndex();
    void saveFailureIsShown();

    void dictionaryAddRefusals_data();
    void dictionaryAddRefusals();
    void dictionaryAddAppends();
    void dictionaryUpdateMayEmptyAPhrase();
    void dictionaryDeleteMovesLaterPhrasesDown();
    void dictionaryClosingSavesBeforeFinished();

    void boxColours_data();
    void boxColours();

private:
    std::unique_ptr<AddressBookEditor> openBook();
    std::unique_ptr<DictionaryEditor> openDictionary();
    void addFriends(std::initializer_list<const char*> names);

    // The editors change these objects in place, as the checks after each click show, so tests
    // read results from here rather than from the dialog.
    AddressBook book_;
    orvel::Mutex bookLock_;
    UserDictionary dictionary_;
    // Shared by both editors; bookRemembersTheChosenIndex shows that a closed editor leaves its
    // chosen row here and the next editor opens on it.
    int remembered_ = 0;
    // Counts calls to the save callback; saveWorks_ decides whether that callback reports success.
    int saves_ = 0;
    bool saveWorks_ = true;
    // Records each message box the dialogs ask for, with its text, caption, icon and detail,
    // instead of showing it.
    test::BoxRecorder boxes_;
};

// Runs before every test and every data row, so no book, dictionary, count or box from one case
// reaches the next; bookLock_ is left as it is.
void ListEditorTest::init() {
    book_ = AddressBook();
    dictionary_ = UserDictionary();
    remembered_ = 0;
    saves_ = 0;
    saveWorks_ = true;
    boxes_ = {};
}

// The save callback counts each call and, while saveWorks_ is false, writes "read-only" into error
// and returns false; saveFailureIsShown expects that text as the error box's detail.
std::unique_ptr<AddressBookEditor> ListEditorTest::openBook() {
    return std::make_unique<AddressBookEditor>(
        book_, bookLock_, remembered_,
        [this](std::string& error) {
            ++saves_;
            if (!saveWorks_) error = "read-only";
            return saveWorks_;
        },
        boxes_.function());
}

// Same shape as openBook but without the lock, and the save callback always succeeds, so
// dictionary tests only count saves.
std::unique_ptr<DictionaryEditor> ListEditorTest::openDictionary() {
    return std::make_unique<DictionaryEditor>(
        dictionary_, remembered_,
        [this](std::string&) {
            ++saves_;
            return true;
        },
        boxes_.function());
}

// Gives each name a distinct 8-byte key built from the current count: the first friend gets
// "secret10" (6 + 2 bytes), the second "secret11", which bookUpdateChangesTheChosenEntry expects
// on row 1. A failing QCOMPARE here returns only from this helper.
void ListEditorTest::addFriends(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const std::string key = "secret" + std::to_string(10 + book_.Count());
        QCOMPARE(book_.Add(Cp932Text(name), key), AddressBook::AddResult::Added);
    }
}

// Each row sets how many friends exist before the add, the text for both boxes and the expected
// warning. The rows fix the order of the checks: with 50 friends the full-book refusal wins even
// with both boxes empty, and a bad key is reported before a missing name.
void ListEditorTest::bookAddRefusals_data() {
    QTest::addColumn<int>("friends");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("refusal");
    const QString full = "登録できるのは５０件までです";
    const QString badKey = "秘密鍵の長さは８文字である必要があります";
    const QString noName = "名前が入力されていません！";
    QTest::newRow("51st with empty boxes") << 50 << "" << "" << full;
    QTest::newRow("51st with good boxes") << 50 << "次郎" << "abcdefgh" << full;
    QTest::newRow("7-byte key") << 0 << "次郎" << "abcdefg" << badKey;
    QTest::newRow("key before name") << 0 << "" << "short" << badKey;
    QTest::newRow("no name") << 0 << "" << "abcdefgh" << noName;
}

void ListEditorTest::bookAddRefusals() {
    QFETCH(int, friends);
    QFETCH(QString, name);
    QFETCH(QString, key);
    QFETCH(QString, refusal);
    // Fills the book directly with placeholder names and a valid key, without going through the
    // dialog.
    for (int i = 0; i < friends; ++i) book_.Add("f" + std::to_string(i), "abcdefgh");
    auto editor = openBook();
    Enter(editor.get(), "nameEdit", name);
    Enter(editor.get(), "keyEdit", key);
    Click(editor.get(), "addButton");
    // A refused add leaves the count unchanged and keeps both boxes' text so the user can correct
    // it.
    QCOMPARE(book_.Count(), friends);
    QCOMPARE(boxes_.lastText(), refusal);
    QCOMPARE(boxes_.requests.at(0).caption, QStringLiteral("注意！"));
    QCOMPARE(boxes_.requests.at(0).icon, QMessageBox::Warning);
    QCOMPARE(Find<QLineEdit>(editor.get(), "nameEdit")->text(), name);
    QCOMPARE(Find<QLineEdit>(editor.get(), "keyEdit")->text(), key);
}

void ListEditorTest::bookAddTakesTheFirstEightKeyBytes() {
    addFriends({"太郎"});
    auto editor = openBook();
    Enter(editor.get(), "nameEdit", "花子");
    // The key is typed key by key, twelve characters long, and only its first 8 bytes, "abcdefgh",
    // end up in the new entry.
    QTest::keyClicks(Find<QLineEdit>(editor.get(), "keyEdit"), "abcdefghijkl");
    Click(editor.get(), "addButton");
    QCOMPARE(book_.Count(), 2);
    QCOMPARE(book_.Entry(1).Name(), Cp932Text("花子"));
    const Key expected{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    QVERIFY(book_.Entry(1).SecretKey() == expected);
    QCOMPARE(ListedItems(editor.get()), QStringList({"太郎", "花子"}));
    // After a successful add both boxes are cleared and no row counts as chosen, so update and
    // delete are disabled again.
    QCOMPARE(Find<QLineEdit>(editor.get(), "nameEdit")->text(), QString());
    QCOMPARE(EnabledItemCommands(editor.get()), 0);
}

// Double-clicking a row loads its name and key into the boxes and enables update and delete;
// update then rewrites that entry in place, keeping its position in both the book and the list.
void ListEditorTest::bookUpdateChangesTheChosenEntry() {
    addFriends({"太郎", "次郎"});
    auto editor = openBook();
    QCOMPARE(EnabledItemCommands(editor.get()), 0);
    DoubleClick(editor.get(), 1);
    QCOMPARE(Find<QLineEdit>(editor.get(), "nameEdit")->text(), QStringLiteral("次郎"));
    // cp932() gives the raw key bytes, here the "secret11" that addFriends gave row 1.
    QCOMPARE(Find<Cp932LineEdit>(editor.get(), "keyEdit")->cp932(), std::string("secret11"));
    QCOMPARE(EnabledItemCommands(editor.get()), 2);
    Enter(editor.get(), "nameEdit", "三郎");
    Enter(editor.get(), "keyEdit", "12345678");
    Click(editor.get(), "updateButton");
    QCOMPARE(book_.Entry(1).Name(), Cp932Text("三郎"));
    const Key expected{'1', '2', '3', '4', '5', '6', '7', '8'};
    QVERIFY(book_.Entry(1).SecretKey() == expected);
    QCOMPARE(ListedItems(editor.get()), QStringList({"太郎", "三郎"}));
    QCOMPARE(Find<QLineEdit>(editor.get(), "nameEdit")->text(), QString());
}

// A short key is refused on update just as on add: the entry keeps its old name and the typed name
// stays in the box.
void ListEditorTest::bookUpdateRefusesAShortKey() {
    addFriends({"太郎"});
    // Copied before the editor opens, so the check compares against the untouched entry.
    const AddressBookEntry before = book_.Entry(0);
    auto editor = openBook();
    DoubleClick(editor.get(), 0);
    Enter(editor.get(), "nameEdit", "別名");
    Enter(editor.get(), "keyEdit", "1234567");
    Click(editor.get(), "updateButton");
    QCOMPARE(boxes_.lastText(), QStringLiteral("秘密鍵の長さは８文字である必要があります"));
    QCOMPARE(book_.Entry(0).Name(), before.Name());
    QCOMPARE(Find<QLineEdit>(editor.get(), "nameEdit")->text(), QStringLiteral("別名"));
}

// Deleting row 0 of three shifts entries 1 and 2 down by one and leaves the freed slot at index 2
// with an empty name.
void ListEditorTest::bookDeleteMovesLaterEntriesDown() {
    addFriends({"一", "二", "三"});
    book_.Entry(2).slotIndex = 7;  // whole records move, session fields included
    auto editor = openBook();
    DoubleClick(editor.get(), 0);
    Click(editor.get(), "deleteButton");
    QCOMPARE(book_.Count(), 2);
    QCOMPARE(book_.Entry(1).Name(), Cp932Text("三"));
    QCOMPARE(book_.Entry(1).slotIndex, 7u);
    // The book still answers for slot 2 after the count drops to 2; that slot now holds an empty
    // name.
    QCOMPARE(book_.Entry(2).Name(), std::string());
    QCOMPARE(ListedItems(editor.get()), QStringList({"二", "三"}));
}

// An entry whose online field is 1 cannot be deleted: the count stays 2 and a warning is shown
// instead.
void ListEditorTest::bookRefusesToDeleteAFriendOnline() {
    addFriends({"一", "二"});
    book_.Entry(0).online = 1;
    auto editor = openBook();
    DoubleClick(editor.get(), 0);
    Click(editor.get(), "deleteButton");
    QCOMPARE(book_.Count(), 2);
    QCOMPARE(boxes_.lastText(), QStringLiteral("接続中の相手は削除できません。切断してから削除してください。"));
}

// Emptying a name through update keeps the row, shown blank, and saves nothing yet. Closing then
// compacts the book: the emptied entries go, the rest move up, the freed slots are zeroed and the
// book is saved once.
void ListEditorTest::bookClosingRemovesEmptiedNames() {
    addFriends({"一", "二", "三", "四"});
    auto editor = openBook();
    // The list keeps all four rows while names are emptied, so row 2 still points at the third
    // entry on the second pass.
    for (int row : {1, 2}) {
        DoubleClick(editor.get(), row);
        Enter(editor.get(), "nameEdit", "");
        Click(editor.get(), "updateButton");
    }
    QCOMPARE(ListedItems(editor.get()), QStringList({"一", "", "", "四"}));
    QCOMPARE(saves_, 0);
    Click(editor.get(), "closeButton");
    QCOMPARE(book_.Count(), 2);
    QCOMPARE(book_.Entry(0).Name(), Cp932Text("一"));
    QCOMPARE(book_.Entry(1).Name(), Cp932Text("四"));
    // Encode writes each freed entry's byte form; all AddressBookEntrySize bytes must be zero, not
    // just the name.
    for (int freed : {2, 3}) {
        std::array<std::uint8_t, AddressBookEntrySize> bytes{}, zero{};
        book_.Entry(freed).Encode(bytes.data());
        QVERIFY(bytes == zero);
    }
    QCOMPARE(saves_, 1);
}

// Escape closes a QDialog through reject(), and the book editor saves on that path too, so one
// save happens even when it is dismissed this way.
void ListEditorTest::bookEscapeSavesToo() {
    auto editor = openBook();
    // Shown first, so the check that Escape hides it has meaning.
    editor->show();
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QCOMPARE(saves_, 1);
}

void ListEditorTest::bookRemembersTheChosenIndex() {
    addFriends({"一", "二", "三"});
    {
        auto editor = openBook();
        DoubleClick(editor.get(), 2);
        editor->reject();
    }
    auto reopened = openBook();
    // The reopened editor selects row 2 but leaves the name box empty, so restoring the choice
    // does not load the entry.
    QCOMPARE(Find<QListWidget>(reopened.get(), "list")->currentRow(), 2);
    QCOMPARE(Find<QLineEdit>(reopened.get(), "nameEdit")->text(), QString());
}

// With saveWorks_ false, reject() still calls save, and the failure becomes an error box whose
// detail is the callback's error text.
void ListEditorTest::saveFailureIsShown() {
    saveWorks_ = false;
    auto editor = openBook();
    editor->reject();
    QCOMPARE(boxes_.lastText(), QStringLiteral("アドレス帳の保存に失敗しました。"));
    QCOMPARE(boxes_.requests.at(0).caption, QStringLiteral("エラー"));
    QCOMPARE(boxes_.requests.at(0).detail, QStringLiteral("read-only"));
}

// With 70 phrases and an empty box the empty-box warning still comes first, so the dictionary
// checks for an empty phrase before its 70-phrase limit, the reverse of the address book, which
// checks its 50-entry limit first.
void ListEditorTest::dictionaryAddRefusals_data() {
    QTest::addColumn<int>("phrases");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("empty box") << 0 << "" << "語句が入力されていません！";
    QTest::newRow("empty box before full") << 70 << "" << "語句が入力されていません！";
    QTest::newRow("71st") << 70 << "こんにちは" << "登録できるのは７０語までです。";
}

void ListEditorTest::dictionaryAddRefusals() {
    QFETCH(int, phrases);
    QFETCH(QString, phrase);
    QFETCH(QString, refusal);
    // Fills the dictionary directly with placeholder phrases.
    for (int i = 0; i < phrases; ++i) dictionary_.Add("p" + std::to_string(i));
    auto editor = openDictionary();
    Enter(editor.get(), "phraseEdit", phrase);
    Click(editor.get(), "addButton");
    // QCOMPARE needs both sides of one type, so phrases is cast to std::uint32_t.
    QCOMPARE(dictionary_.Count(), std::uint32_t(phrases));
    QCOMPARE(boxes_.lastText(), refusal);
    QCOMPARE(boxes_.requests.at(0).caption, QStringLiteral("注意！"));
    QCOMPARE(Find<QLineEdit>(editor.get(), "phraseEdit")->text(), phrase);
}

// The new phrase goes to the next index, 1 after one existing phrase, and the box is cleared.
void ListEditorTest::dictionaryAddAppends() {
    dictionary_.Add(Cp932Text("おはよう"));
    auto editor = openDictionary();
    Enter(editor.get(), "phraseEdit", "こんばんは");
    Click(editor.get(), "addButton");
    QCOMPARE(dictionary_.Phrase(1), Cp932Text("こんばんは"));
    QCOMPARE(ListedItems(editor.get()), QStringList({"おはよう", "こんばんは"}));
    QCOMPARE(Find<QLineEdit>(editor.get(), "phraseEdit")->text(), QString());
}

// Unlike adding, updating accepts an empty box: the phrase at row 1 becomes empty while Count
// stays 2 and the list keeps a blank row.
void ListEditorTest::dictionaryUpdateMayEmptyAPhrase() {
    dictionary_.Add("one");
    dictionary_.Add("two");
    auto editor = openDictionary();
    DoubleClick(editor.get(), 1);
    QCOMPARE(Find<QLineEdit>(editor.get(), "phraseEdit")->text(), QStringLiteral("two"));
    QCOMPARE(ListedItems(editor.get()), QStringList({"one", "two"}));
    QCOMPARE(EnabledItemCommands(editor.get()), 2);
    Enter(editor.get(), "phraseEdit", "");
    Click(editor.get(), "updateButton");
    QCOMPARE(dictionary_.Count(), 2u);
    QCOMPARE(dictionary_.Phrase(1), std::string());
    QCOMPARE(ListedItems(editor.get()), QStringList({"one", ""}));
}

// Deleting row 1 of a, b, c moves c to index 1 and leaves index 2 empty; the list shows a and c.
void ListEditorTest::dictionaryDeleteMovesLaterPhrasesDown() {
    for (const char* p : {"a", "b", "c"}) dictionary_.Add(p);
    auto editor = openDictionary();
    DoubleClick(editor.get(), 1);
    Click(editor.get(), "deleteButton");
    QCOMPARE(dictionary_.Count(), 2u);
    QCOMPARE(dictionary_.Phrase(1), std::string("c"));
    QCOMPARE(dictionary_.Phrase(2), std::string());
    QCOMPARE(ListedItems(editor.get()), QStringList({"a", "c"}));
}

// The handler reads saves_ at the moment QDialog::finished is emitted; 1 shows the save ran before
// the signal, and -1 would mean finished never fired.
void ListEditorTest::dictionaryClosingSavesBeforeFinished() {
    auto editor = openDictionary();
    int savesAtFinish = -1;
    connect(editor.get(), &QDialog::finished, this, [&] { savesAtFinish = saves_; });
    Click(editor.get(), "closeButton");
    QCOMPARE(savesAtFinish, 1);
}

// Each row names the dialog (true for the address book), a box and its expected Base colour; all
// three boxes share the Text colour checked below.
void ListEditorTest::boxColours_data() {
    QTest::addColumn<bool>("book");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QColor>("background");
    QTest::newRow("name") << true << "nameEdit" << QColor(235, 245, 225);
    QTest::newRow("key") << true << "keyEdit" << QColor(255, 215, 255);
    QTest::newRow("phrase") << false << "phraseEdit" << QColor(235, 245, 255);
}

void ListEditorTest::boxColours() {
    QFETCH(bool, book);
    QFETCH(QString, box);
    QFETCH(QColor, background);
    // Held as QDialog so either editor fits in the same pointer.
    std::unique_ptr<QDialog> editor;
    if (book) editor = openBook();
    else editor = openDictionary();
    const QPalette colours = Find<QLineEdit>(editor.get(), box)->palette();
    QCOMPARE(colours.color(QPalette::Base), background);
    QCOMPARE(colours.color(QPalette::Text), QColor(65, 2, 120));
}

QTEST_MAIN(ListEditorTest)
#include "list_editor_test.moc"

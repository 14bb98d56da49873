/*
 * Adapts the address book to ListEditor's item commands through the hooks it overrides. Each hook
 * reads or changes the book while holding bookLock_, and each refusal box is shown only after the
 * lock is released. Entries emptied during editing are removed, and the vacated slots cleared, by
 * tidyBeforeSave.
 */
#include "ui/dialogs/address_book_editor.h"

#include <QFormLayout>

#include "ui/widgets/cp932_line_edit.h"
#include "ui/widgets/editor_colours.h"
#include "ui/widgets/qt_text.h"
#include "app/settings_checks.h"
#include "ui/dialogs/secret_key.h"

namespace orvel::ui {
namespace {

// Typed keys may run longer; the first 8 bytes are the key.
constexpr std::size_t KeyBoxBytes = 20;

// Maps each Add result to the text of its refusal box. Added maps to an empty string and is never
// refused.
QString AddRefusal(AddressBook::AddResult result) {
    switch (result) {
        case AddressBook::AddResult::Full: return QStringLiteral("登録できるのは５０件までです");
        case AddressBook::AddResult::BadKey: return WrongKeyLengthText();
        case AddressBook::AddResult::EmptyName: return QStringLiteral("名前が入力されていません！");
        case AddressBook::AddResult::NameTooLong: return QStringLiteral("名前は半角40字（全角20字）までです。");
        case AddressBook::AddResult::Added: break;
    }
    return {};
}

}  // namespace

// The key box takes up to 20 bytes, so a key typed longer is not cut off in the box.
AddressBookEditor::AddressBookEditor(AddressBook& book, Mutex& bookLock, int& rememberedIndex, SaveFunction save,
                                     MessageBoxFunction showBox, QWidget* parent)
    : ListEditor({QStringLiteral("アドレス帳管理"), QStringLiteral("この人を削除"),
                  QStringLiteral("アドレス帳の保存に失敗しました。")},
                 rememberedIndex, std::move(save), std::move(showBox), parent),
      book_(book),
      bookLock_(bookLock),
      name_(new Cp932LineEdit(NameMaxBytes, this)),
      key_(new Cp932LineEdit(KeyBoxBytes, this)) {
    name_->setObjectName(QStringLiteral("nameEdit"));
    name_->setAccessibleName(QStringLiteral("名前"));
    name_->setColours(EditorTextColour(), QColor(235, 245, 225));
    key_->setObjectName(QStringLiteral("keyEdit"));
    key_->setAccessibleName(QStringLiteral("秘密鍵"));
    key_->setColours(EditorTextColour(), QColor(255, 215, 255));
    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("名前"), name_);
    boxes->addRow(QStringLiteral("秘密鍵"), key_);
    placeBoxes(boxes);
    refresh();
}

// The names are copied while the lock is held and shown after it is released. Filling the list
// therefore never holds up a session.
void AddressBookEditor::refresh() {
    QStringList names;
    {
        std::lock_guard lock(bookLock_);
        for (int i = 0; i < book_.Count(); ++i) names.append(FromCp932(book_.Entry(i).Name()));
    }
    showItems(names);
    // The edit boxes are cleared only when no item is being edited, so an item opened for editing
    // keeps its text.
    if (!editing()) {
        name_->setCp932("");
        key_->setCp932("");
    }
    // The item commands are enabled only while the name box has text.
    enableItemCommands(!name_->text().isEmpty());
}

void AddressBookEditor::showChosen(int index) {
    std::lock_guard lock(bookLock_);
    const AddressBookEntry& entry = book_.Entry(index);
    name_->setCp932(entry.Name());
    key_->setCp932(app::KeyText(entry.SecretKey()));
}

// Add itself checks the name, the key and the count; the lock is dropped before a refusal is
// shown.
bool AddressBookEditor::addItem() {
    AddressBook::AddResult result;
    {
        std::lock_guard lock(bookLock_);
        result = book_.Add(name_->cp932(), key_->cp932());
    }
    if (result == AddressBook::AddResult::Added) return true;
    refuse(AddRefusal(result));
    return false;
}

bool AddressBookEditor::updateItem() {
    // The key is checked before the lock is taken, so a wrongly sized key is refused without
    // touching the book.
    const std::optional<Key> key = app::SecretKeyFrom(key_->cp932());
    if (!key) {
        refuse(WrongKeyLengthText());
        return false;
    }
    std::lock_guard lock(bookLock_);
    // An emptied name stays until closing, which removes the entry.
    if (rememberedIndex() >= book_.Count()) return false;
    AddressBookEntry& entry = book_.Entry(rememberedIndex());
    entry.SetName(name_->cp932());
    entry.SetSecretKey(*key);
    return true;
}

bool AddressBookEditor::deleteItem() {
    {
        std::lock_guard lock(bookLock_);
        // An entry whose online field is 1 is refused. Otherwise the result of Remove is returned
        // while the lock is still held.
        if (rememberedIndex() >= book_.Count() || book_.Entry(rememberedIndex()).online != 1) return book_.Remove(rememberedIndex());
    }
    // Its session would go on with nobody in the book to stand for it.
    refuse(QStringLiteral("接続中の相手は削除できません。切断してから削除してください。"));
    return false;
}

// Removing from the end first means that, if Remove closes the gap, no entry still to be checked
// moves.
void AddressBookEditor::tidyBeforeSave() {
    std::lock_guard lock(bookLock_);
    const int before = book_.Count();
    for (int i = before - 1; i >= 0; --i)
        if (book_.Entry(i).Name().empty()) book_.Remove(i);
    // The slots from the new count up to the old one are reset to default entries. For example, 5
    // entries with 2 emptied leave a count of 3, and slots 3 and 4 are cleared.
    for (int i = book_.Count(); i < before; ++i) book_.Entry(i) = AddressBookEntry{};
}

}  // namespace orvel::ui

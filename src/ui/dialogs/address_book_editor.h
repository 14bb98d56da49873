#pragma once

#include "net/mutex.h"
#include "store/address_book.h"
#include "ui/dialogs/list_editor.h"

namespace orvel::ui {

class Cp932LineEdit;

// "アドレス帳管理": friends' names and secret keys. Entries whose name was emptied are removed
// when the dialog closes, before the save.
class AddressBookEditor : public ListEditor {
    Q_OBJECT
public:
    // `bookLock` is the lock the sessions take for the entries and the count; it is held only
    // while the table changes, never while a box is shown or `save` runs.
    AddressBookEditor(AddressBook& book, Mutex& bookLock, int& rememberedIndex, SaveFunction save,
                      MessageBoxFunction showBox = ExecMessageBox, QWidget* parent = nullptr);

private:
    void refresh() override;
    void showChosen(int index) override;
    bool addItem() override;
    bool updateItem() override;
    bool deleteItem() override;
    void tidyBeforeSave() override;

    AddressBook& book_;
    Mutex& bookLock_;
    Cp932LineEdit* name_;
    Cp932LineEdit* key_;
};

}  // namespace orvel::ui

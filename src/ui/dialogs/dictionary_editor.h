#pragma once

#include "store/user_dictionary.h"
#include "ui/dialogs/list_editor.h"

namespace orvel::ui {

class Cp932LineEdit;

// "ユーザー定義辞書の設定": the stock phrases. Connect finished() to refresh the phrase list
// shown elsewhere; it comes after the save.
class DictionaryEditor : public ListEditor {
    Q_OBJECT
public:
    DictionaryEditor(UserDictionary& dictionary, int& rememberedIndex, SaveFunction save,
                     MessageBoxFunction showBox = ExecMessageBox, QWidget* parent = nullptr);

private:
    void refresh() override;
    void showChosen(int index) override;
    bool addItem() override;
    bool updateItem() override;
    bool deleteItem() override;

    UserDictionary& dictionary_;
    Cp932LineEdit* phrase_;
};

}  // namespace orvel::ui

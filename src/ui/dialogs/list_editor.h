#pragma once

#include <QDialog>
#include <QStringList>

#include "ui/dialogs/message_box.h"
#include "ui/dialogs/save_function.h"

class QLayout;
class QListWidget;
class QPushButton;

namespace orvel::ui {

// The pattern both stored-list editors share: edit boxes over a list, "更新", a delete button,
// "新規追加" and "終了". A double-click puts an item into the boxes; a command that is carried
// out ends the editing and refreshes. Closing in any way saves the table; finished() follows
// the save.
class ListEditor : public QDialog {
    Q_OBJECT
public:
    void done(int result) final;

protected:
    struct Texts {
        QString title;
        QString deleteButton;
        QString saveFailure;
    };

    // `rememberedIndex` outlives the dialog: the item last double-clicked, kept between openings.
    ListEditor(const Texts& texts, int& rememberedIndex, SaveFunction save, MessageBoxFunction showBox,
               QWidget* parent);

    void placeBoxes(QLayout* boxes);
    // Refills the list and selects the remembered item.
    void showItems(const QStringList& items);
    void enableItemCommands(bool enabled);
    void refuse(const QString& text);
    int rememberedIndex() const { return rememberedIndex_; }
    bool editing() const { return editing_; }

    virtual void refresh() = 0;
    virtual void showChosen(int index) = 0;
    // Each returns false when it refused and changed nothing.
    virtual bool addItem() = 0;
    virtual bool updateItem() = 0;
    virtual bool deleteItem() = 0;
    // Runs on closing, before the save.
    virtual void tidyBeforeSave() {}

private:
    void choose(int index);
    void carryOut(bool (ListEditor::*command)());
    QPushButton* button(const QString& text, const char* objectName);

    int& rememberedIndex_;
    bool editing_ = false;
    SaveFunction save_;
    MessageBoxFunction showBox_;
    QString saveFailure_;
    QListWidget* list_;
    QPushButton* update_;
    QPushButton* delete_;
};

}  // namespace orvel::ui

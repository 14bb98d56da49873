/*
 * Shared base of the dialogs that edit a stored list. The constructor lays out the list and four
 * buttons and wires each button to a private hook. choose() and carryOut() track whether an item
 * is being edited and call the subclass's refresh(). done() saves on every way of closing. The
 * remembered index is a reference held by the caller, so it survives between openings of the
 * dialog.
 */
#include "ui/dialogs/list_editor.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel::ui {

ListEditor::ListEditor(const Texts& texts, int& rememberedIndex, SaveFunction save, MessageBoxFunction showBox,
                       QWidget* parent)
    : QDialog(parent),
      rememberedIndex_(rememberedIndex),
      save_(std::move(save)),
      showBox_(std::move(showBox)),
      saveFailure_(texts.saveFailure),
      list_(new QListWidget(this)) {
    setWindowTitle(texts.title);
    list_->setObjectName(QStringLiteral("list"));
    list_->setAccessibleName(texts.title);
    // The double-clicked row goes to choose(), which remembers it, marks editing, fills the boxes
    // through showChosen() and then calls refresh().
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });

    update_ = button(QStringLiteral("更新"), "updateButton");
    delete_ = button(texts.deleteButton, "deleteButton");
    QPushButton* add = button(QStringLiteral("新規追加"), "addButton");
    QPushButton* close = button(QStringLiteral("終了"), "closeButton");
    connect(update_, &QPushButton::clicked, this, [this] { carryOut(&ListEditor::updateItem); });
    connect(delete_, &QPushButton::clicked, this, [this] { carryOut(&ListEditor::deleteItem); });
    connect(add, &QPushButton::clicked, this, [this] { carryOut(&ListEditor::addItem); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {update_, delete_, add, close}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
}

QPushButton* ListEditor::button(const QString& text, const char* objectName) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(objectName));
    // With auto-default off, Enter in an edit box does not press one of these buttons.
    b->setAutoDefault(false);
    return b;
}

// Puts the subclass's edit boxes at index 0, above the list; this relies on layout() being the
// QVBoxLayout made in the constructor.
void ListEditor::placeBoxes(QLayout* boxes) { static_cast<QVBoxLayout*>(layout())->insertLayout(0, boxes); }

void ListEditor::showItems(const QStringList& items) {
    list_->clear();
    list_->addItems(items);
    // A remembered index past the refilled list, such as 5 when only 3 rows remain, leaves no row
    // selected.
    if (rememberedIndex_ < list_->count()) list_->setCurrentRow(rememberedIndex_);
}

void ListEditor::enableItemCommands(bool enabled) {
    update_->setEnabled(enabled);
    delete_->setEnabled(enabled);
}

void ListEditor::refuse(const QString& text) { showBox_(this, CautionBox(text)); }

void ListEditor::choose(int index) {
    rememberedIndex_ = index;
    editing_ = true;
    showChosen(index);
    refresh();
}

void ListEditor::carryOut(bool (ListEditor::*command)()) {
    // A refused command leaves the editing state and the boxes as they were, and nothing is
    // refreshed.
    if (!(this->*command)()) return;
    editing_ = false;
    refresh();
}

void ListEditor::done(int result) {
    // done() is reached by accept, reject and closing the window alike, so tidying and the save
    // always happen. A failed save shows an error box, and the dialog still closes.
    tidyBeforeSave();
    std::string error;
    if (!save_(error))
        showBox_(this, {saveFailure_, QStringLiteral("エラー"), QMessageBox::Critical, QMessageBox::Ok,
                        QString::fromStdString(error)});
    QDialog::done(result);
}

}  // namespace orvel::ui

/*
 * Adapts the user dictionary to ListEditor's item commands with a single phrase box. Adding goes
 * through UserDictionary::Add and its checks. Updating writes the remembered slot directly, and
 * deleting calls Remove at the remembered index.
 */
#include "ui/dialogs/dictionary_editor.h"

#include <QVBoxLayout>
#include <algorithm>

#include "ui/widgets/cp932_line_edit.h"
#include "ui/widgets/editor_colours.h"
#include "ui/widgets/qt_text.h"

namespace orvel::ui {

DictionaryEditor::DictionaryEditor(UserDictionary& dictionary, int& rememberedIndex, SaveFunction save,
                                   MessageBoxFunction showBox, QWidget* parent)
    : ListEditor({QStringLiteral("ユーザー定義辞書の設定"), QStringLiteral("これを削除"),
                  QStringLiteral("ユーザー定義辞書の保存に失敗しました。")},
                 rememberedIndex, std::move(save), std::move(showBox), parent),
      dictionary_(dictionary),
      phrase_(new Cp932LineEdit(PhraseMaxBytes, this)) {
    phrase_->setObjectName(QStringLiteral("phraseEdit"));
    phrase_->setAccessibleName(QStringLiteral("語句"));
    phrase_->setColours(EditorTextColour(), QColor(235, 245, 255));
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(phrase_);
    placeBoxes(boxes);
    refresh();
}

// While an item is being edited the list stays as it is.
void DictionaryEditor::refresh() {
    // The list and the box are rebuilt only when no item is being edited.
    if (!editing()) {
        QStringList phrases;
        for (std::size_t i = 0; i < dictionary_.Count(); ++i) phrases.append(FromCp932(dictionary_.Phrase(i)));
        showItems(phrases);
        phrase_->setCp932("");
    }
    // The item commands are enabled only while the phrase box has text.
    enableItemCommands(!phrase_->text().isEmpty());
}

void DictionaryEditor::showChosen(int index) { phrase_->setCp932(dictionary_.Phrase(static_cast<std::size_t>(index))); }

bool DictionaryEditor::addItem() {
    // Each refusal comes from Add's own checks: an empty phrase, a full dictionary or an over-long
    // phrase.
    switch (dictionary_.Add(phrase_->cp932())) {
        case UserDictionary::AddResult::Added: return true;
        case UserDictionary::AddResult::Empty: refuse(QStringLiteral("語句が入力されていません！")); break;
        case UserDictionary::AddResult::Full: refuse(QStringLiteral("登録できるのは７０語までです。")); break;
        case UserDictionary::AddResult::TooLong: refuse(QStringLiteral("語句は半角50字（全角25字）までです。")); break;
    }
    return false;
}

// An empty box is stored too: it leaves an empty phrase in the list.
bool DictionaryEditor::updateItem() {
    const auto index = static_cast<std::size_t>(rememberedIndex());
    // An index at or past the count fails without a box.
    if (index >= dictionary_.Count()) return false;
    const std::string phrase = phrase_->cp932();
    // The slot is zeroed first and then receives at most PhraseMaxBytes bytes. Add's checks are
    // bypassed, so an over-long phrase is cut rather than refused.
    auto& slot = dictionary_.Slots()[index];
    slot.fill(0);
    std::copy_n(phrase.begin(), std::min(phrase.size(), PhraseMaxBytes), slot.begin());
    return true;
}

// The result of Remove is returned as it stands.
bool DictionaryEditor::deleteItem() { return dictionary_.Remove(static_cast<std::size_t>(rememberedIndex())); }

}  // namespace orvel::ui

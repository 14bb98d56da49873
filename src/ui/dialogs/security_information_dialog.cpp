/*
 * Read-only view of the encryption scheme: a title line, an excerpt of the last buffered line and
 * a sample of that line encrypted with the user's own key. Both are computed once, in the
 * constructor. With an empty buffer both boxes stay blank.
 */
#include "ui/dialogs/security_information_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/widgets/named.h"
#include "ui/widgets/qt_text.h"
#include "app/security_sample.h"

namespace orvel::ui {
namespace {

// Adds a caption and a read-only box under it to `layout`, with the caption as the box's buddy,
// and returns the box so the caller can fill it.
QLineEdit* ShownBox(const char* objectName, const QString& label, QVBoxLayout* layout, QWidget* parent) {
    auto* box = Named(new QLineEdit(parent), objectName, label);
    box->setReadOnly(true);
    auto* caption = new QLabel(label, parent);
    caption->setBuddy(box);
    layout->addWidget(caption);
    layout->addWidget(box);
    return box;
}

}  // namespace

SecurityInformationDialog::SecurityInformationDialog(const MessageBuffer& messages, const Key& ownKey,
                                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("securityInformationDialog"));
    setWindowTitle(QStringLiteral("セキュリティ情報"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Named(new QLabel(QStringLiteral("(Mirak式)動的生成鍵暗号化・認証方式　Ver.1.1"), this),
                            "titleLabel", QStringLiteral("暗号化・認証方式")));
    QLineEdit* excerpt = ShownBox("excerptEdit", QStringLiteral("直前のメッセージ(一部抜粋)"), layout, this);
    QLineEdit* sample =
        ShownBox("sampleEdit", QStringLiteral("そのメッセージの暗号化後(サンプルです。若干異なります)"), layout, this);
    auto* buttons = Named(new QDialogButtonBox(QDialogButtonBox::Ok, this), "buttons", QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    const std::uint32_t count = messages.Count();
    // An empty buffer leaves both boxes blank. It also avoids count - 1, which for 0 would wrap to
    // the largest uint32 index.
    if (count == 0) return;
    const std::string newest = messages.Line(count - 1);
    // Both helpers return CP932 bytes, which FromCp932 converts for display.
    excerpt->setText(FromCp932(app::SecurityExcerpt(newest)));
    sample->setText(FromCp932(app::SecuritySample(newest, ownKey)));
}

}  // namespace orvel::ui

/*
 * Checks that Qt's own color, file and font dialogs show Japanese once InstallJapaneseTranslations
 * has run. Each data row pairs a factory for one dialog with an English label and its Japanese
 * counterpart. VisibleTexts collects the text of every label and button in the dialog. The test
 * requires the English text to be absent and the Japanese text to be present. main installs the
 * translations before any test runs and aborts the run if they cannot be installed.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

#include "ui/app/japanese_translations.h"

using namespace orvel::ui;

namespace {

QStringList VisibleTexts(const QDialog& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) texts << button->text();
    return texts;
}

}  // namespace

class StandardDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void qtsOwnDialogsSpeakJapanese_data();
    void qtsOwnDialogsSpeakJapanese();
};

void StandardDialogsTest::qtsOwnDialogsSpeakJapanese_data() {
    QTest::addColumn<std::function<QDialog*()>>("make");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");
    QTest::newRow("colour") << std::function<QDialog*()>([] {
        return new QColorDialog(Qt::white, nullptr);
    }) << "Cancel" << "キャンセル";
    QTest::newRow("file") << std::function<QDialog*()>([] {
        auto* dialog = new QFileDialog();
        // The non-native dialog is built from Qt widgets, so its labels can be found with
        // findChildren.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        return dialog;
    }) << "File &name:" << "ファイル名(&N):";
    QTest::newRow("font") << std::function<QDialog*()>([] {
        return new QFontDialog(QFont(), nullptr);
    }) << "&Font" << "フォント(&F)";
}

void StandardDialogsTest::qtsOwnDialogsSpeakJapanese() {
    QFETCH(std::function<QDialog*()>, make);
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    // The dialogs are created without a parent, so the unique_ptr deletes each one at the end of
    // its row.
    const std::unique_ptr<QDialog> dialog(make());
    QVERIFY(!VisibleTexts(*dialog).contains(english));
    QVERIFY(VisibleTexts(*dialog).contains(japanese));
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (!InstallJapaneseTranslations(application)) qFatal("Qt's Japanese translation is not installed");
    StandardDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "standard_dialogs_test.moc"

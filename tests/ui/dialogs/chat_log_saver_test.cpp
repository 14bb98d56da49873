/*
 * Tests ChatLogSaver and AskFileName. saverAnswering gives the saver a file-name function that
 * records the offered name and kind and returns a preset answer, plus a BoxRecorder for its
 * message boxes. The save tests cover four things: the offered default name (directory, prefix,
 * then the date as yyyymmdd plus .txt), appending on a second save, and the boxes shown on cancel
 * and on a failed write. The dialog tests drive the real QFileDialog through a zero-delay timer
 * that inspects or answers it once it is modal. init gives each test a fresh temporary directory
 * and empty recorders.
 */
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include "calendar.h"
#include "ui_test_support.h"
#include "store/chat_log.h"
#include "store/cp932.h"
#include "temp_dir.h"
#include "ui/dialogs/ask_file_name.h"
#include "ui/dialogs/chat_log_saver.h"

Q_DECLARE_METATYPE(orvel::ui::FileKind)

using namespace orvel;
using namespace orvel::ui;

namespace {

// The date behind the 20000203 seen in the default file names.
std::tm Feb3rd2000() { return test::At(2000, 2, 3, 9, 5, 7); }

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Runs `inspect` on the file dialog once it is up.
void WhenDialogShows(std::function<void(QFileDialog*)> inspect) {
    // A zero-delay timer fires once the dialog's own event loop runs, which is after AskFileName
    // has opened the dialog.
    QTimer::singleShot(0, [inspect] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) qFatal("no file dialog");
        inspect(dialog);
    });
}

}  // namespace

class ChatLogSaverTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cancelSaysSoAndWritesNothing();
    void confirmedSavesAppend();
    void writeFailureIsShown();

    void fileDialogKinds_data();
    void fileDialogKinds();
    void fileDialogReturnsTheChosenFile();

private:
    ChatLogSaver saverAnswering(std::optional<QString> answer);

    std::unique_ptr<test::TempDir> dir_;
    test::BoxRecorder boxes_;
    QString offeredName_;
    std::optional<FileKind> offeredKind_;
    // One CP932 line and one ASCII line, so the saved bytes cover both.
    const std::vector<std::string> lines_{Cp932Text("太郎 > こんにちは"), "b > hi"};
};

void ChatLogSaverTest::init() {
    dir_ = std::make_unique<test::TempDir>();
    boxes_ = {};
    offeredName_.clear();
}

ChatLogSaver ChatLogSaverTest::saverAnswering(std::optional<QString> answer) {
    return ChatLogSaver(
        [this, answer](QWidget*, const QString& initialName, FileKind kind) {
            offeredKind_ = kind;
            offeredName_ = initialName;
            return answer;
        },
        boxes_.function());
}

void ChatLogSaverTest::cancelSaysSoAndWritesNothing() {
    QWidget owner;
    QVERIFY(!saverAnswering(std::nullopt).saveByHand(&owner, dir_->path(), "ov", lines_, Feb3rd2000()));
    // Prefix "ov", then 20000203, then .txt, all inside the temporary directory.
    QCOMPARE(offeredName_, PathText(dir_->path() / "ov20000203.txt"));
    QVERIFY(offeredKind_ == FileKind::SaveText);
    QCOMPARE(boxes_.lastText(), QStringLiteral("保存は取消されました"));
    QCOMPARE(boxes_.requests.at(0).caption, QStringLiteral("メッセージ"));
    // The box has no parent even though an owner widget was passed.
    QCOMPARE(boxes_.parents.at(0), nullptr);
    // A cancelled save leaves the directory empty.
    QVERIFY(std::filesystem::is_empty(dir_->path()));
}

void ChatLogSaverTest::confirmedSavesAppend() {
    const auto file = dir_->path() / "chosen.txt";
    const ChatLogSaver saver = saverAnswering(PathText(file));
    QVERIFY(saver.saveByHand(nullptr, dir_->path(), "", lines_, Feb3rd2000()));
    // Both saves write to the same chosen file, so its content is ChatLogText twice in a row.
    QVERIFY(saver.saveByHand(nullptr, dir_->path(), "", lines_, Feb3rd2000()));
    // With an empty prefix the default name is only the date plus .txt.
    QCOMPARE(offeredName_, PathText(dir_->path() / "20000203.txt"));
    const std::string once = ChatLogText(lines_, Feb3rd2000());
    const auto bytes = test::ReadAll(file);
    QCOMPARE(std::string(bytes.begin(), bytes.end()), once + once);
    QVERIFY(boxes_.requests.empty());
}

void ChatLogSaverTest::writeFailureIsShown() {
    // The "missing" directory does not exist, so writing the file fails.
    const auto file = dir_->path() / "missing" / "log.txt";
    QVERIFY(!saverAnswering(PathText(file)).saveByHand(nullptr, dir_->path(), "ov", lines_, Feb3rd2000()));
    QCOMPARE(boxes_.lastText(), QStringLiteral("ログを保存できませんでした。"));
    QCOMPARE(boxes_.requests.at(0).caption, QStringLiteral("エラー"));
    QCOMPARE(boxes_.requests.at(0).icon, QMessageBox::Critical);
    QVERIFY(!boxes_.requests.at(0).detail.isEmpty());
}

void ChatLogSaverTest::fileDialogKinds_data() {
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QStringList>("shown");
    const QStringList textFiles{"テキストファイル(*.txt)", "All Files(*.*)"};
    QTest::newRow("log") << FileKind::SaveText << true << textFiles;
    QTest::newRow("application") << FileKind::Executable << false
                                    << QStringList{"実行ファイル(*.exe)", "実行ファイル(*.com)", "バッチファイル(*.bat)",
                                                   "All Files(*.*)"};
    QTest::newRow("any file") << FileKind::Any << false << QStringList{"All Files(*.*)"};
    // Value 7 has no named kind. It gets the text filters and opens in open mode, not save mode.
    QTest::newRow("a kind of no name") << static_cast<FileKind>(7) << false << textFiles;
}

void ChatLogSaverTest::fileDialogKinds() {
    QFETCH(FileKind, kind);
    QFETCH(bool, save);
    QFETCH(QStringList, shown);
    QFileDialog::AcceptMode mode{};
    bool asksBeforeOverwriting = true;
    QStringList texts;
    int selected = -1;
    WhenDialogShows([&](QFileDialog* dialog) {
        mode = dialog->acceptMode();
        asksBeforeOverwriting = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        const auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        for (int i = 0; i < types->count(); ++i) texts.append(types->itemText(i));
        selected = types->currentIndex();
        // Rejecting makes AskFileName return an empty optional, which the next line checks.
        dialog->reject();
    });
    QVERIFY(!AskFileName(nullptr, "start.txt", kind));
    QCOMPARE(mode, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The dialog never asks before overwriting, whatever the kind.
    QVERIFY(!asksBeforeOverwriting);
    QCOMPARE(texts, shown);
    // The first filter in the list is the one selected.
    QCOMPARE(selected, 0);
}

void ChatLogSaverTest::fileDialogReturnsTheChosenFile() {
    const QString chosen = PathText(dir_->path() / "log.txt");
    WhenDialogShows([&](QFileDialog* dialog) {
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept();  // public there
    });
    // value_or turns a cancelled dialog into an empty string, so the comparison fails instead of
    // throwing.
    QCOMPARE(AskFileName(nullptr, PathText(dir_->path() / "ov20000203.txt"), FileKind::SaveText).value_or(QString()),
             chosen);
}

QTEST_MAIN(ChatLogSaverTest)
#include "chat_log_saver_test.moc"

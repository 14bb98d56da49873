/*
 * Tests how the version dialog finds and opens the local help page. HelpFilePath gets a current
 * folder and a program folder and must return the canonical path of the first index.htm it finds,
 * or nothing. It looks in the current folder's help, then the help beside the program, then the
 * share copy under the program's parent. Each case builds these places in a fresh QTemporaryDir
 * with Put, and CurrentDir switches the process's current folder for the dialog test. The dialog
 * takes injected functions for opening a URL and for showing a box, so the tests record both
 * instead of starting a browser.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <vector>

#include "ui/dialogs/help_file.h"
#include "ui/dialogs/version_dialog.h"
#include "ui_test_support.h"

using namespace orvel::ui;
using namespace orvel::test;

namespace {

// The three places a page can stand, below one temporary folder.
const QString InCurrent = "work/help/index.htm";
// BesideProgram and Installed share the prefix, so passing root/prefix/bin as the program folder
// reaches both; the installed copy is reached through bin's parent.
const QString BesideProgram = "prefix/bin/help/index.htm";
const QString Installed = "prefix/share/orvel/help/index.htm";

// Only the page's existence matters, so Put makes the parent folders and an empty file. A QVERIFY
// here returns only from Put; the failure is still recorded, but the caller goes on.
void Put(const QTemporaryDir& root, const QString& page) {
    QVERIFY(QDir(root.path()).mkpath(QFileInfo(root.filePath(page)).path()));
    QFile file(root.filePath(page));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Changes the current folder for one test and back again.
class CurrentDir {
public:
    // The destructor restores the folder, so an early return from a failing QCOMPARE still puts
    // the previous folder back.
    explicit CurrentDir(const QString& dir) : previous_(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~CurrentDir() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

}  // namespace

class VersionDialogTest : public QObject {
    Q_OBJECT
private slots:
    void helpPageIsFoundInOrder_data();
    void helpPageIsFoundInOrder();
    void helpOpensThePageAndCloses_data();
    void helpOpensThePageAndCloses();
    void okClosesWithoutOpening();
    void buildTreeShipsThePageBesideTheProgram();
};

void VersionDialogTest::helpPageIsFoundInOrder_data() {
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("found");
    QTest::newRow("current folder first") << QStringList{InCurrent, BesideProgram, Installed} << InCurrent;
    QTest::newRow("beside the program") << QStringList{BesideProgram, Installed} << BesideProgram;
    QTest::newRow("installed copy") << QStringList{Installed} << Installed;
    // With no page anywhere the expected string is empty, which the test reads as no path
    // expected.
    QTest::newRow("none") << QStringList{} << "";
}

void VersionDialogTest::helpPageIsFoundInOrder() {
    QFETCH(QStringList, pages);
    QFETCH(QString, found);
    QTemporaryDir root;
    for (const QString& page : pages) Put(root, page);
    // The work folder is made even when no page goes into it, so the current-folder argument
    // always names a real directory.
    QDir(root.path()).mkpath("work");
    const std::optional<QString> path = HelpFilePath(root.filePath("work"), root.filePath("prefix/bin"));
    QCOMPARE(path.has_value(), !found.isEmpty());
    // The expected path is made canonical, so both sides are compared in the canonical form the
    // function returns.
    if (path) QCOMPARE(*path, QFileInfo(root.filePath(found)).canonicalFilePath());
}

void VersionDialogTest::helpOpensThePageAndCloses_data() {
    QTest::addColumn<bool>("pageThere");
    QTest::addColumn<bool>("browserThere");
    QTest::newRow("page in the current folder") << true << true;
    QTest::newRow("no page anywhere") << false << true;
    QTest::newRow("nothing to open it with") << true << false;
}

void VersionDialogTest::helpOpensThePageAndCloses() {
    QFETCH(bool, pageThere);
    QFETCH(bool, browserThere);
    QTemporaryDir root;
    if (pageThere) Put(root, InCurrent);
    QDir(root.path()).mkpath("work");
    // The dialog is expected to find the InCurrent page, so the current folder must be work while
    // the help button is clicked.
    const CurrentDir inWork(root.filePath("work"));
    std::vector<QUrl> opened;
    std::vector<MessageBoxRequest> boxes;
    VersionDialog dialog(
        nullptr,
        [&](const QUrl& url) {
            opened.push_back(url);
            // The opener's return value tells the dialog whether opening succeeded; false takes
            // the error-box path.
            return browserThere;
        },
        [&](QWidget*, const MessageBoxRequest& box) {
            boxes.push_back(box);
            return QMessageBox::Ok;
        });
    QCOMPARE(dialog.windowTitle(), QStringLiteral("バージョン情報"));
    dialog.show();
    Click(&dialog, "helpButton");
    QCOMPARE(opened.size(), std::size_t(pageThere ? 1 : 0));
    if (pageThere) QCOMPARE(opened[0], QUrl::fromLocalFile(QFileInfo(root.filePath(InCurrent)).canonicalFilePath()));
    // A missing page opens nothing and shows no box. Only a failed open shows a box, and its
    // detail must be the page's canonical path. The dialog closes in every row.
    QCOMPARE(boxes.size(), std::size_t(browserThere ? 0 : 1));
    if (!browserThere) QCOMPARE(boxes[0].detail, QFileInfo(root.filePath(InCurrent)).canonicalFilePath());
    QVERIFY(!dialog.isVisible());
}

void VersionDialogTest::okClosesWithoutOpening() {
    int opened = 0;
    // The opener counts its calls, so opened stays 0 only if OK never asks for the page. Only the
    // opener is passed, so the box function keeps its default.
    VersionDialog dialog(nullptr, [&](const QUrl&) { return ++opened > 0; });
    dialog.show();
    Click(&dialog, "okButton");
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(opened, 0);
}

void VersionDialogTest::buildTreeShipsThePageBesideTheProgram() {
    // ORVEL_PROGRAM_DIR must be defined by the build as the program's folder. From an empty
    // current folder, the help page shipped beside the program must be found. It must also declare
    // UTF-8 and contain the Japanese text checked below.
    const QString programDir = QStringLiteral(ORVEL_PROGRAM_DIR);
    QTemporaryDir empty;
    const std::optional<QString> path = HelpFilePath(empty.path(), programDir);
    QVERIFY(path.has_value());
    QCOMPARE(*path, QFileInfo(programDir + "/help/index.htm").canonicalFilePath());
    QFile page(*path);
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    QVERIFY(html.contains("<meta charset=\"utf-8\">"));
    QVERIFY(QString::fromUtf8(html).contains(QStringLiteral("暗号化")));
}

QTEST_MAIN(VersionDialogTest)
#include "version_dialog_test.moc"

/*
 * Opens a separate window holding the text of every buffered line at construction, with a close
 * button above a text area. resizeEvent reruns layOut so the text keeps filling the window below
 * the button row.
 */
#include "ui/windows/log_view_window.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/widgets/named.h"
#include "ui/widgets/qt_text.h"

namespace orvel::ui {
namespace {

constexpr int ButtonRowHeight = 18;
constexpr int CloseButtonWidth = 60;

// A buffered line may hold CRLF breaks. They become plain newlines and each line ends with one, so
// "a\r\nb" fills two rows.
QString AllLines(const MessageBuffer& messages) {
    QString text;
    for (const std::string& line : messages.Snapshot())
        text += FromCp932(line).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QLatin1Char('\n');
    return text;
}

}  // namespace

LogViewWindow::LogViewWindow(const MessageBuffer& messages, QWidget* owner)
    : QWidget(owner, Qt::Window),
      close_(Named(new QPushButton(QStringLiteral("閉じる"), this), "closeButton", QStringLiteral("閉じる"))),
      text_(Named(new QPlainTextEdit(this), "logText", QStringLiteral("ログ"))) {
    setObjectName(QStringLiteral("logViewWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ログ表示ウィンドウ"));
    close_->setGeometry(0, 0, CloseButtonWidth, ButtonRowHeight);
    // Closing through the button also deletes the window, because of WA_DeleteOnClose above.
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    QPalette colours = text_->palette();
    colours.setColor(QPalette::Base, QColor(235, 235, 225));
    text_->setPalette(colours);
    text_->setPlainText(AllLines(messages));
    setGeometry(100, 100, 400, 300);
    layOut();
}

void LogViewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

// The button keeps the top left; the text takes the rest.
void LogViewWindow::layOut() { text_->setGeometry(0, ButtonRowHeight, width(), height() - ButtonRowHeight); }

}  // namespace orvel::ui

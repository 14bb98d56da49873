#pragma once

#include <QDialog>

namespace orvel::ui {

// "起動モード設定": reports the run mode chosen; starting it is the caller's business.
// "プロパティ" emits propertiesRequested() and leaves the dialog open.
class ModeSelectionDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Server, Client, Cancelled };

    explicit ModeSelectionDialog(QWidget* parent = nullptr);

    // Cancelled until a mode button was pressed (also after Escape or closing the window).
    Mode mode() const { return mode_; }

signals:
    void propertiesRequested();

private:
    void choose(Mode mode);

    Mode mode_ = Mode::Cancelled;
};

}  // namespace orvel::ui

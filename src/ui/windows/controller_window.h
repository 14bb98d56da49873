#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "net/state.h"
#include "app/session_rules.h"

class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace orvel::ui {

class Cp932LineEdit;
class LampButton;

// "OVcontroller": the narrow column beside the chat window with the session buttons, the
// participants, the own handle name and the stock phrases.
class ControllerWindow : public QWidget {
    Q_OBJECT
public:
    explicit ControllerWindow(OrvelState& state, QWidget* parent = nullptr);

    // Refills the participant list (its first 12 rows) and the phrase list from memory.
    void refreshLists();
    void setButtons(const app::ButtonStates& states);
    void setHeartbeat(bool bright);
    void setActivity(bool bright);
    // The handle-name box, as the chat name of the next line.
    std::string chatName() const;
    // The selected participant row (cp932), or nothing.
    std::optional<std::string> selectedParticipant() const;

signals:
    void addressBookRequested();
    void connectRequested();
    void disconnectRequested();
    void removeSelectedRequested();
    void hostInformationRequested();
    void saveLogRequested();
    void propertiesRequested();
    void dictionaryRequested();
    void logViewRequested();
    void exitRequested();
    void phraseChosen(const std::string& phrase);
    void messengerLampClicked();
    void pagerLampClicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* addButton(const char* objectName, const char* text, void (ControllerWindow::*signal)());
    QListWidget* addList(const char* objectName, const char* label);
    void insertPhrase();

    OrvelState& state_;
    Cp932LineEdit* handleName_;
    QVBoxLayout* column_;
    QListWidget* participants_;
    QListWidget* phrases_;
    QPushButton* connect_;
    QPushButton* disconnect_;
    QPushButton* removeOne_;
    LampButton* heartbeat_;
    LampButton* activity_;
};

}  // namespace orvel::ui

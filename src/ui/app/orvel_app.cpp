/*
 * Runs the desktop program from start to exit. start goes in a fixed order: the directory lock,
 * then settings with the first-run setup, preferences, the optional startup password, stored data,
 * the mode choice and the client. The windows come last. If any step fails, start returns false
 * before any window exists. buildWindows wires the Qt bridge, the two windows, surprise mode and
 * desktop notifications together, then starts the clock, lamp and time-signal timers. Every way of
 * ending goes through exit, which runs once and stops and saves the session only when the windows
 * were built.
 */
#include "ui/app/orvel_app.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>

#include "net/stored_data.h"
#include "net/texts.h"
#include "store/chat_log.h"
#include "store/preferences.h"
#include "store/settings_and_book.h"
#include "ui/dialogs/address_book_editor.h"
#include "ui/widgets/background_colour.h"
#include "ui/widgets/chat_font.h"
#include "ui/dialogs/chat_font_dialog.h"
#include "ui/app/chat_notifications.h"
#include "ui/app/screen_fit.h"
#include "ui/dialogs/chat_log_saver.h"
#include "ui/windows/chat_window.h"
#include "ui/dialogs/connect_dialog.h"
#include "ui/windows/controller_window.h"
#include "ui/widgets/cp932_line_edit.h"
#include "ui/dialogs/dictionary_editor.h"
#include "ui/dialogs/first_run_dialog.h"
#include "ui/windows/log_view_window.h"
#include "ui/windows/mini_messenger.h"
#include "ui/windows/mini_pager.h"
#include "ui/dialogs/mode_selection_dialog.h"
#include "ui/widgets/qt_text.h"
#include "ui/surprise/return_password_dialog.h"
#include "ui/dialogs/secret_function_dialog.h"
#include "ui/dialogs/security_information_dialog.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/dialogs/startup_password_dialog.h"
#include "ui/surprise/surprise_mode.h"
#include "app/time_announcement.h"
#include "app/typed_line.h"
#include "ui/dialogs/version_dialog.h"

namespace orvel::ui {
namespace {

// Each tick lights the activity lamp and rewrites the chat window's title with the clock.
constexpr int ClockPeriodMs = 8000;
// One step of the six-step cycle in animateLamps, so one heartbeat cycle lasts 1.2 s.
constexpr int LampStepMs = 200;

}  // namespace

// Members start in their declaration order, which is showBox_, lock_, ui_, state_, session_, so
// each one here exists before the next one uses it.
OrvelApp::OrvelApp(std::filesystem::path dataDir, app::CommandLine commandLine, MessageBoxFunction showBox)
    : showBox_(std::move(showBox)), ui_(showBox_), state_(ui_, std::move(dataDir)), session_(state_) {
    // The command line only sets run flags; nothing is opened before start.
    state_.run.startInClientMode = commandLine.startInClientMode;
    state_.run.connectToAddress = commandLine.connectTo;
}

OrvelApp::~OrvelApp() = default;

bool OrvelApp::reportFailures(const std::vector<std::string>& errors, const QString& what) {
    // True on an empty list lets callers return this result directly as their own success.
    if (errors.empty()) return true;
    QString detail;
    // One error per line in the box's detail text.
    for (const std::string& e : errors) detail += QString::fromStdString(e) + QLatin1Char('\n');
    showBox_(nullptr, {what, QStringLiteral("エラー"), QMessageBox::Critical, QMessageBox::Ok, detail});
    return false;
}

// Two programs writing one directory would each write over the other's changes at exit.
bool OrvelApp::takeDirectoryLock() {
    std::string error;
    // The lock is taken before anything is read, so a second program ends before it loads a file.
    switch (lock_.Take(state_.dataDir, error)) {
        case DirectoryLock::Outcome::Taken: return true;
        case DirectoryLock::Outcome::HeldByAnother:
            showBox_(nullptr, {QStringLiteral("フォルダ %1 のデータは、ほかの Orvel が使用中です。\r\n"
                                              "二つ同時に使うと変更が失われるため、終了します。")
                                   .arg(QString::fromStdString(state_.dataDir.string())),
                               QStringLiteral("エラー"), QMessageBox::Critical, QMessageBox::Ok, {}});
            return false;
        // Failed goes on to report the lock's own error text.
        case DirectoryLock::Outcome::Failed: break;
    }
    return reportFailures({error}, QStringLiteral("データのフォルダを使えません。終了します。"));
}

bool OrvelApp::loadAll() {
    std::string error;
    const LoadOutcome outcome = LoadSettings(
        state_.dataDir, state_.settings, [](SettingsRecord& record) { return FirstRunDialog::run(record); }, error);
    if (outcome == LoadOutcome::Cancelled) return false;
    // Going on would write over files that could not be read.
    if (outcome == LoadOutcome::Failed) return reportFailures({error}, QStringLiteral("ユーザー設定ファイルのオープンに失敗しました。"));
    // Preferences load without an error path.
    preferences_ = LoadPreferences(state_.dataDir);
    const std::string password = state_.settings.record.Get(field::startupPassword);
    // An empty startup password skips the dialog; any answer but Accepted ends start.
    if (!password.empty() && StartupPasswordDialog(password, showBox_).exec() != QDialog::Accepted) return false;
    return reportFailures(LoadStoredData(state_), QStringLiteral("アドレス帳または辞書のファイルを読めませんでした。終了します。"));
}

bool OrvelApp::start() {
    // Short-circuit: loadAll runs only once the lock is held.
    if (!takeDirectoryLock() || !loadAll()) return false;
    // Client mode from the command line skips the dialog. A server that cannot listen still
    // returns true here, so the program goes on.
    if (!state_.run.startInClientMode && !chooseMode()) return false;
    // A client is made in both modes.
    session_.MakeClient();
    buildWindows();
    // Set only once the windows exist, so exit knows that timers and session have something to
    // stop and save.
    windowsBuilt_ = true;
    return true;
}

bool OrvelApp::chooseMode() {
    ModeSelectionDialog dialog;
    // The dialog's properties button opens the settings dialog and then the address book editor,
    // one after the other.
    connect(&dialog, &ModeSelectionDialog::propertiesRequested, this, [this] {
        openProperties();
        openAddressBook();
    });
    dialog.exec();
    if (dialog.mode() == ModeSelectionDialog::Mode::Cancelled) return false;
    if (dialog.mode() == ModeSelectionDialog::Mode::Server) startServerMode();
    return true;
}

void OrvelApp::startServerMode() {
    state_.run.serverMode = true;
    Server& server = session_.MakeServer();
    // The router request is copied; whether to ask comes from the preferences, on by default.
    server.portMapping = portMapping_;
    server.portMapping.enabled = preferences_.Flag(preference::portMapping, true);
    // Queued onto this object, so showExternalAddress runs in this object's thread whichever
    // thread reports. The report is copied into the call.
    server.onPortMapping = [this](const PortMappingReport& report) {
        QMetaObject::invokeMethod(this, [this, report] { showExternalAddress(report); }, Qt::QueuedConnection);
    };
    if (!server.Start()) {
        // A port in use gets a plain hint; any other error shows the system's message.
        const QString why = server.StartError() == std::errc::address_in_use
                                ? QStringLiteral("ほかのプログラムがこのポートを使っている可能性があります。")
                                : QString::fromStdString(server.StartError().message());
        showBox_(nullptr, {QStringLiteral("ポート %1 で接続を待つことができません。\r\n%2").arg(state_.port).arg(why),
                           QStringLiteral("エラー"), QMessageBox::Critical, QMessageBox::Ok, {}});
        return;
    }
    addresses_ = DiscoverLocalAddresses(state_);
    QCoreApplication::sendPostedEvents(&ui_);  // the several-addresses notice comes before the ready one
    // The clipboard takes the whole sentence, while the box shows only the address list.
    QGuiApplication::clipboard()->setText(FromCp932(AddressSentence(state_, addresses_)));
    const QString addresses = FromCp932(addresses_.text);
    showBox_(nullptr, {QStringLiteral("あなたのＩＰアドレスは %1 です。\r\nＩＰアドレスはクリップボードにコピーしました。\r\n接続待ちの準備が完了しました。\r\n友達が接続してくるのを待ちます。")
                           .arg(addresses),
                       QStringLiteral("お知らせ"), QMessageBox::Information, QMessageBox::Ok, {}});
}

// The router's outside address joins the local ones: on the clipboard now, in the host
// information from now on.
void OrvelApp::showExternalAddress(const PortMappingReport& report) {
    // Any outcome other than a mapped port leaves the addresses and the clipboard as they are.
    if (report.outcome != PortMappingReport::Outcome::Mapped) return;
    AddExternalAddress(addresses_, report, state_.port);
    QGuiApplication::clipboard()->setText(FromCp932(AddressSentence(state_, addresses_)));
}

void OrvelApp::buildWindows() {
    controller_ = std::make_unique<ControllerWindow>(state_);
    chat_ = std::make_unique<ChatWindow>(state_, [this](const std::string& text) { sendTyped(text); });
    connect(&ui_, &QtUserInterface::messagesAdded, chat_.get(), &ChatWindow::refresh);
    connect(&ui_, &QtUserInterface::listsChanged, this, &OrvelApp::lightActivityLamp);
    connect(&ui_, &QtUserInterface::listsChanged, controller_.get(), &ControllerWindow::refreshLists);
    connect(chat_.get(), &ChatWindow::buttonsChanged, controller_.get(), &ControllerWindow::setButtons);
    connect(chat_.get(), &ChatWindow::exitRequested, this, &OrvelApp::exit);
    connect(&ui_, &QtUserInterface::activityLampChanged, controller_.get(), &ControllerWindow::setActivity);
    connectControllerButtons();
    // Surprise mode is built before the chat menu, because connectChatMenu connects to surprise_.
    buildSurpriseMode();
    connectChatMenu();
    chat_->refresh();
    // Built after surprise_, since its hidden check calls surprise_.
    notifications_ = std::make_unique<ChatNotifications>(
        notifier_, preferences_, [this] { return surprise_->hidesTheProgram(); },
        std::vector<QWidget*>{chat_.get(), controller_.get()});
    connect(chat_.get(), &ChatWindow::linesShown, notifications_.get(), &ChatNotifications::linesShown);
    startTimers();
    // Placement reads window sizes and the screen, so it runs before the windows are shown.
    placeWindows();
    chat_->show();
    controller_->show();
}

// Side by side near the top left corner; on a small screen the chat window gives up width and
// height so that the controller stays beside it, not on top of it.
void OrvelApp::placeWindows() {
    // Worked example: available 1024×768 at the origin and a controller 116 wide, so
    // controllerWidth is 132. The chat width is capped at 1023 − 50 − 6 − 132 − 16 = 819 and its
    // height at 767 − 50 − 32 = 685. QRect::right() is left + width − 1.
    constexpr int Offset = 50, Gap = 6, FrameEdges = 16, TitleBar = 32;
    controller_->resize(116, controller_->sizeHint().height());
    FitOnScreen(*controller_);
    const QRect free = chat_->screen()->availableGeometry();
    const QPoint origin = free.topLeft() + QPoint(Offset, Offset);
    const int controllerWidth = controller_->width() + FrameEdges;
    chat_->resize(std::min(chat_->width(), free.right() - origin.x() - Gap - controllerWidth - FrameEdges),
                  std::min(chat_->height(), free.bottom() - origin.y() - TitleBar));
    chat_->move(origin);
    // The controller goes Gap pixels right of the chat window's frame, level with its top.
    controller_->move(chat_->frameGeometry().right() + Gap, origin.y());
}

void OrvelApp::connectControllerButtons() {
    ControllerWindow* c = controller_.get();
    // These show that the program is at work: the activity lamp lights before they run.
    for (auto signal : {&ControllerWindow::addressBookRequested, &ControllerWindow::connectRequested,
                        &ControllerWindow::saveLogRequested, &ControllerWindow::propertiesRequested,
                        &ControllerWindow::dictionaryRequested, &ControllerWindow::logViewRequested})
        connect(c, signal, this, &OrvelApp::lightActivityLamp);
    connect(c, &ControllerWindow::addressBookRequested, this, &OrvelApp::openAddressBook);
    // Uses the client that start always created.
    connect(c, &ControllerWindow::connectRequested, this, [this] { ConnectDialog::run(state_, *session_.client(), controller_.get(), showBox_); });
    connect(c, &ControllerWindow::disconnectRequested, this, &OrvelApp::disconnect);
    connect(c, &ControllerWindow::removeSelectedRequested, this, &OrvelApp::removeSelectedParticipant);
    connect(c, &ControllerWindow::hostInformationRequested, this, &OrvelApp::showHostInformation);
    connect(c, &ControllerWindow::saveLogRequested, this, &OrvelApp::saveLogByHand);
    connect(c, &ControllerWindow::propertiesRequested, this, &OrvelApp::openProperties);
    connect(c, &ControllerWindow::dictionaryRequested, this, &OrvelApp::openDictionary);
    connect(c, &ControllerWindow::exitRequested, this, &OrvelApp::exit);
    connect(c, &ControllerWindow::phraseChosen, this, &OrvelApp::insertPhrase);
    // Each press opens a new log window with the controller window as its Qt parent.
    connect(c, &ControllerWindow::logViewRequested, this, [this] { (new LogViewWindow(state_.messages, controller_.get()))->show(); });
    connect(c, &ControllerWindow::messengerLampClicked, this, &OrvelApp::openMessenger);
    connect(c, &ControllerWindow::pagerLampClicked, this, &OrvelApp::openPager);
}

void OrvelApp::connectChatMenu() {
    ChatWindow* chat = chat_.get();
    connect(chat, &ChatWindow::surpriseRequested, surprise_.get(), &SurpriseMode::trigger);
    connect(chat, &ChatWindow::fontRequested, this, &OrvelApp::chooseFont);
    connect(chat, &ChatWindow::backgroundRequested, this, &OrvelApp::chooseBackground);
    connect(chat, &ChatWindow::securityInformationRequested, this, [this] {
        SecurityInformationDialog(state_.messages, state_.settings.record.Get(field::ownKey), chat_.get()).exec();
    });
    connect(chat, &ChatWindow::helpRequested, this, [this] { VersionDialog(chat_.get()).exec(); });
}

void OrvelApp::buildSurpriseMode() {
    SurpriseActions actions{
        [this] { return session_.Connected(); },
        [this](const std::string& notice) { sendNotice(notice); },
        [this] { disconnect(); },
        [this] { exit(); },
        [this] { openMessenger(); },
        [this] { openPager(); },
        [](const QString& program, const QStringList& arguments) { QProcess::startDetached(program, arguments); },
        [this] {
            return ReturnPasswordDialog(state_.settings.record.Get(field::returnPassword), showBox_, controller_.get()).exec() ==
                   QDialog::Accepted;
        }};
    surprise_ = std::make_unique<SurpriseMode>(state_, chat_.get(), controller_.get(), std::move(actions));
    // When surprise mode hides the program, the shown notice and any notice still on its way are
    // taken off the desktop.
    connect(surprise_.get(), &SurpriseMode::hiding, &notifier_, &DesktopNotifier::withdraw);
    background_ = std::make_unique<BackgroundColour>();
}

// Notices go out as typed lines do, without a name in front, and only while connected.
void OrvelApp::sendNotice(const std::string& notice) {
    // When not connected, the notice is dropped without a word.
    if (session_.Connected()) session_.SendLine(notice);
}

// The mini messenger uses the chat name as last read, not the box of the moment.
bool OrvelApp::sendFromMessenger(const std::string& text) {
    // False tells the messenger that nothing went out.
    if (!session_.Connected()) return false;
    session_.SendTyped(state_.settings.record.Get(field::chatName), text);
    return true;
}

void OrvelApp::openMessenger() {
    // Any non-zero value counts as colour.
    const bool colour = state_.settings.record.Get(field::miniColour) != 0;
    (new MiniMessenger(colour, [this](const std::string& text) { return sendFromMessenger(text); }, chat_.get()))->show();
}

void OrvelApp::openPager() {
    const bool colour = state_.settings.record.Get(field::miniColour) != 0;
    (new MiniPager(colour, state_.messages, pagerPosition_, chat_.get()))->show();
}

void OrvelApp::lightActivityLamp() { controller_->setActivity(true); }

void OrvelApp::startTimers() {
    connect(&clock_, &QTimer::timeout, this, &OrvelApp::lightActivityLamp);
    connect(&clock_, &QTimer::timeout, this, &OrvelApp::showClock);
    clock_.start(ClockPeriodMs);
    connect(&lamps_, &QTimer::timeout, this, &OrvelApp::animateLamps);
    lamps_.start(LampStepMs);
    const std::uint32_t minutes = state_.settings.record.Get(field::timeSignalMinutes);
    // The time signal runs only in server mode, only when switched on and only with a non-zero
    // period. The minutes are read here once, so a later change takes effect at the next start.
    if (!session_.server() || state_.settings.record.Get(field::timeSignalOn) == 0 || minutes == 0) return;
    connect(&timeSignal_, &QTimer::timeout, this, &OrvelApp::announceTime);
    timeSignal_.start(std::chrono::minutes(minutes));
}

void OrvelApp::announceTime() {
    lightActivityLamp();
    session_.SendLine(app::TimeAnnouncementText(LocalTimeNow()));
}

// Six steps of 200 ms: the heartbeat is lit for three and dark for three, and a lit activity
// lamp goes dark again within two steps.
void OrvelApp::animateLamps() {
    // Both arrays are indexed by lampStep_, 0 to 5. A lamp lit just after step 0 stays on through
    // step 1 and goes dark at step 2; one lit after step 3 goes dark at step 5.
    static constexpr bool heartbeat[] = {true, true, true, false, false, false};
    static constexpr bool activityOff[] = {true, false, true, true, false, true};
    if (activityOff[lampStep_]) controller_->setActivity(false);
    controller_->setHeartbeat(heartbeat[lampStep_]);
    // Wraps from 5 back to 0.
    lampStep_ = (lampStep_ + 1) % 6;
}

void OrvelApp::chooseFont() {
    ChatFontDialog dialog(chat_->chatFont(), chat_.get());
    if (dialog.exec() == QDialog::Accepted) {
        const ChatFont chosen = dialog.chosen();
        // Remembered whatever the remember switch says, so it is there once the switch is on.
        state_.settings.record.Set(field::chatFont, RecordFromFont(chosen.font, chosen.colour));
        chat_->applyChatFont(chosen.font, chosen.colour);
    }
    // Focus returns to the output area whether the dialog was accepted or not.
    chat_->outputArea()->setFocus();
}

void OrvelApp::chooseBackground() {
    // An empty result, as on a cancel, leaves the background unchanged.
    if (const auto colour = background_->ask(chat_.get(), state_.settings.record)) chat_->setOutputBackground(*colour);
    chat_->outputArea()->setFocus();
}

void OrvelApp::openSecretSettings(QWidget* owner) {
    SecretFunctionDialog(state_.settings.record,
                         [this](std::string& error) { return SaveSettings(state_.dataDir, state_.settings, error); }, showBox_,
                         AskFileName, owner)
        .exec();
}

void OrvelApp::sendTyped(const std::string& text) {
    // The chat name box is copied into the settings on every send, so the messenger and exit see
    // the latest name.
    state_.settings.record.Set(field::chatName, controller_->chatName());
    session_.SendTyped(state_.settings.record.Get(field::chatName), text);
}

void OrvelApp::disconnect() {
    session_.EndSession();
}

void OrvelApp::removeSelectedParticipant() {
    if (const auto row = controller_->selectedParticipant()) session_.RemoveParticipantOfRow(*row);
}

void OrvelApp::showHostInformation() {
    int connected = 0;
    {
        // The count is copied under the session mutex, which is released before the box opens.
        MutexLock lock(state_.sessionMutex);
        connected = state_.connectedCount;
    }
    // In server mode the clipboard also gets the handle name and addresses.
    if (session_.server())
        QGuiApplication::clipboard()->setText(FromCp932(
            Text("%s のＩＰアドレスは　%sです。", {state_.settings.record.Get(field::handleName), addresses_.text})));
    // The lines the buffer holds now: its oldest make room when it is full.
    const std::uint32_t held = state_.messages.Count() - state_.messages.First();
    const std::string text = app::HostInformation(state_.run.serverMode, addresses_.text, connected, held);
    showBox_(controller_.get(), {FromCp932(text), QStringLiteral("ホスト情報"), QMessageBox::Information, QMessageBox::Ok, {}});
}

void OrvelApp::saveLogByHand() {
    // The lines are taken before the dialog asks for a file name.
    const auto lines = state_.messages.Snapshot();
    ChatLogSaver(AskFileName, showBox_)
        .saveByHand(controller_.get(), state_.dataDir, state_.settings.record.Get(field::logPrefix), lines, LocalTimeNow());
}

// The book is only ever saved with the settings, so that it never stands beside settings with
// another own key: not after the settings dialog changed the key, nor after a save of that
// change failed and the editor saved the book with the new key alone.
bool OrvelApp::saveSettingsAndBook(std::string& error) {
    StoredAddressBook book;
    {
        MutexLock lock(state_.sessionMutex);
        // The book is copied under the lock, so the save works on the copy without holding the
        // mutex.
        book = state_.addressBook;
    }
    return SaveSettingsAndAddressBook(state_.dataDir, state_.settings, book, error);
}

void OrvelApp::openProperties() {
    // Kept to compare the preferences' text once the dialog closes.
    const Preferences before = preferences_;
    SettingsDialog dialog(state_.settings.record, state_.run.connectToAddress,
                          [this](std::string& error) { return saveSettingsAndBook(error); }, showBox_, controller_.get(),
                          &preferences_);
    // The secret settings dialog gets the settings dialog as its owner; the reference capture
    // holds while exec runs.
    connect(&dialog, &SettingsDialog::secretSettingsRequested, this, [this, &dialog] { openSecretSettings(&dialog); });
    if (dialog.exec() == QDialog::Accepted) savePreferencesIfChanged(before);
    // Runs on a cancel too: the dialog's save callback may already have written the record, and
    // the properties button lit the lamp.
    state_.PublishSettings();
    state_.ui.SetActivityLamp(false);
}

void OrvelApp::savePreferencesIfChanged(const Preferences& before) {
    std::string error;
    // Compared by text, so unchanged preferences are not written; a failed write shows the error
    // in a box.
    if (preferences_.Text() == before.Text() || SavePreferences(state_.dataDir, preferences_, error)) return;
    showBox_(controller_.get(), {QStringLiteral("通知の設定を保存できませんでした。"), QStringLiteral("エラー"),
                                 QMessageBox::Critical, QMessageBox::Ok, QString::fromStdString(error)});
}

void OrvelApp::openAddressBook() {
    AddressBookEditor editor(state_.addressBook.book, state_.sessionMutex, rememberedFriend_,
                             [this](std::string& error) { return saveSettingsAndBook(error); }, showBox_,
                             controller_.get());
    editor.exec();
}

void OrvelApp::openDictionary() {
    DictionaryEditor editor(state_.dictionary, rememberedPhrase_,
                            [this](std::string& error) { return SaveDictionary(state_.dataDir, state_.dictionary, error); },
                            showBox_, controller_.get());
    editor.exec();
    // Refreshed after the editor closes, so the phrase list shows its edits.
    controller_->refreshLists();
}

void OrvelApp::insertPhrase(const std::string& phrase) {
    Cp932LineEdit* input = chat_->inputLine();
    // The phrase is appended only within InputMaxBytes of CP932 input.
    input->setCp932(app::AppendWithinLimit(input->cp932(), phrase, app::InputMaxBytes));
}

void OrvelApp::showClock() { chat_->setWindowTitle(FromCp932(app::ClockCaption(LocalTimeNow()))); }

void OrvelApp::exit() {
    // A second call, such as exit from both windows or from surprise mode, returns at once.
    if (exited_) return;
    exited_ = true;
    // The chat name is stored before Exit writes the settings.
    if (controller_) state_.settings.record.Set(field::chatName, controller_->chatName());
    if (windowsBuilt_) {
        // The timers stop first, so no tick sends a line or lights the lamp after the session
        // ends. ui_.close drops waiting boxes before the saving starts.
        clock_.stop();
        timeSignal_.stop();
        lamps_.stop();
        ui_.close();
        reportFailures(session_.Exit(app::ExitSave::Everything, LocalTimeNow()), QStringLiteral("終了時の保存に失敗しました。"));
    }
    if (chat_) chat_->hide();
    if (controller_) controller_->hide();
    // Ends the event loop. After a failed start, main returns without entering it anyway.
    QCoreApplication::quit();
}

}  // namespace orvel::ui

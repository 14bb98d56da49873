// The desktop program's two figures: the CPU it takes while idle, and how long the chat window
// needs to show a burst of 1,000 lines. Runs on the offscreen platform unless a display is set.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <sstream>

#include "cli/data_commands.h"
#include "store/cp932.h"
#include "ui/windows/chat_window.h"
#include "ui/app/orvel_app.h"

namespace {

// Sums user and system CPU of the whole process, all threads included, in seconds; idle CPU is the
// difference of two readings.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Silent boxes, so nothing waits for a person.
QMessageBox::StandardButton NoBox(QWidget*, const orvel::ui::MessageBoxRequest&) { return QMessageBox::Ok; }

// Initialises a data directory with the data command, then starts the app with the command line
// "S". It lets start-up work finish during one settling second, then measures CPU over `seconds`
// of idle event loop. The result is percent of one core: 0.05 s over 10 s gives 0.5. It returns -1
// when start fails.
double IdlePercent(const std::filesystem::path& dir, int seconds) {
    std::ostringstream out, err;
    orvel::cli::RunDataCommand(dir, {"init", "--handle", "bench", "--key", "benchkey"}, out, err);
    orvel::ui::OrvelApp app(dir, orvel::app::ParseCommandLine("S"), NoBox);
    if (!app.start()) return -1;
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    const double before = CpuSeconds();
    QEventLoop idle;
    QTimer::singleShot(seconds * 1000, &idle, &QEventLoop::quit);
    idle.exec();
    return (CpuSeconds() - before) / seconds * 100.0;
}

// Silent does nothing in any callback, so whatever the state reports while lines are appended
// costs nothing.
double BurstMilliseconds(int lines) {
    class Silent : public orvel::UserInterface {
        void ShowMessageBox(orvel::MessageBox, orvel::AnswerHandler, orvel::StillWanted) override {}
        void MessagesAdded() override {}
        void ListsChanged() override {}
        void SetActivityLamp(bool) override {}
    } ui;
    orvel::OrvelState state(ui, ".");
    orvel::ui::ChatWindow window(state, [](const std::string&) {});
    // Showing and processing events first keeps the empty window's first layout out of the timed
    // part.
    window.show();
    QApplication::processEvents();
    const std::string line = orvel::Cp932Text("たろう > 千行のうちの一行です。これはベンチマークの行です。");
    // All lines are appended before the timer starts, so the figure covers only refresh and the
    // events it posts.
    for (int i = 0; i < lines; ++i) state.messages.Append(line + " " + std::to_string(i));
    QElapsedTimer timer;
    timer.start();
    window.refresh();
    QApplication::processEvents();  // the layout and paint the burst causes
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    // The platform must be chosen before QApplication is constructed, since it is read at
    // construction.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    char pattern[] = "/tmp/orvel-bench-XXXXXX";
    // mkdtemp replaces the X's with a unique name and creates the directory; it is removed once
    // the idle run ends.
    const std::filesystem::path dir = ::mkdtemp(pattern);
    const double burst = BurstMilliseconds(1000);
    const double idle = IdlePercent(dir, 10);
    std::filesystem::remove_all(dir);
    std::printf("%-44s %10s %10s\n", "measure", "result", "target");
    std::printf("%-44s %8.1f ms %10s\n", "show a burst of 1,000 lines (refresh + paint)", burst, "no stall");
    std::printf("%-44s %9.2f %% %9s\n", "CPU while idle (client mode, 10 s)", idle, "< 1 %");
    return 0;
}

// Test-only canaries for the sanitizer runs, never part of the program: a window on the Qt toolkit
// whose key handler, run by Qt's event loop for a posted key release, makes a deliberate fault.
// "race": the handler reads a plain integer that a worker started through the toolkit writes.
// "leak": the handler allocates a block of 4243 bytes and drops it.
// With the project's suppressions the sanitizer must still report them; where a session bus is
// set, the canary connects to it first, so that Qt's D-Bus thread runs beside the fault as it
// does in the game on a desktop.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "shell/qt/qt_toolkit.h"

namespace {

constexpr TileRef canaryWindow{1, 0};

int sharedValue = 0;
int valueSeen = 0;
std::atomic<bool> handled{false};
char* volatile droppedBlock = nullptr;

void writeFromWorker() {
    sharedValue = 42;
    while (!handled) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void raceInKeyHandler(int, int) {
    valueSeen = sharedValue;
    handled = true;
    QCoreApplication::quit();
}

void leakInKeyHandler(int, int) {
    droppedBlock = new char[4243];
    droppedBlock = nullptr;
    QCoreApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
    const bool race = argc == 2 && std::strcmp(argv[1], "race") == 0;
    if (!race && !(argc == 2 && std::strcmp(argv[1], "leak") == 0)) {
        std::fprintf(stderr, "usage: sanitizer_canary race|leak\n");
        return 2;
    }
    static QtToolkit* tk = nullptr;
    static bool raceRun = race;
    QtToolkit qtToolkit(argc, argv);
    tk = &qtToolkit;
    installToolkit(&qtToolkit);
    const int code = qtToolkit.run([] {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr &&
            !QDBusConnection::sessionBus().isConnected()) {
            std::fprintf(stderr, "the session bus is set but cannot be reached\n");
            return 3;
        }
        WindowForm form;
        form.id = canaryWindow.window;
        form.title = "canary";
        form.width = 200;
        form.height = 200;
        form.onKeyReleased = raceRun ? raceInKeyHandler : leakInKeyHandler;
        tk->loadWindow(form);
        if (raceRun) {
            tk->startThread(writeFromWorker);
        }
        QTimer::singleShot(100, [] {
            QCoreApplication::postEvent(
                tk->widget(canaryWindow),
                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier));
        });
        tk->runEventLoop();
        return 0;
    });
    installToolkit(nullptr);
    std::printf("the handler saw %d\n", valueSeen);
    return code;
}

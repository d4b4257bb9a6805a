// The executable: brings up the Qt toolkit and runs the program on it.
#include <fontconfig/fontconfig.h>

#include <thread>

#include "shell/program.h"
#include "shell/qt/platform_choice.h"
#include "shell/qt/qt_toolkit.h"

int main(int argc, char** argv) {
    // The program takes no options, nor do Qt's own (-platform, -style, -session, ...) reach Qt:
    // it sees the program's name alone.
    char fallbackName[] = "ulvreth-2048";
    char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    if (!preparePlatform()) {
        return 1;
    }
    // Reading the font configuration is the slowest step of start-up; it overlaps with bringing
    // up the display connection.
    std::thread fontWarmUp([] { FcInit(); });
    QtToolkit qtToolkit(qtArgc, qtArgv);
    fontWarmUp.join();
    installToolkit(&qtToolkit);
    return qtToolkit.run(programEntry);
}

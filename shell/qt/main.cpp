// The executable: brings up the Qt toolkit and runs the program on it.
#include <fontconfig/fontconfig.h>

#include <thread>

#include "shell/program.h"
#include "shell/qt/qt_platform.h"
#include "shell/qt/qt_toolkit.h"

int main(int argc, char** argv) {
    if (!preparePlatform()) {
        return 1;
    }
    // Reading the font configuration is the slowest step of start-up; it overlaps with bringing
    // up the display connection.
    std::thread fontWarmUp([] { FcInit(); });
    QtToolkit qtToolkit(argc, argv);
    fontWarmUp.join();
    installToolkit(&qtToolkit);
    return qtToolkit.run(programEntry);
}

// The executable: brings up the Qt toolkit and runs the program on it.
#include "shell/program.h"
#include "shell/qt_platform.h"
#include "shell/qt_toolkit.h"

int main(int argc, char** argv) {
    if (!preparePlatform()) {
        return 1;
    }
    QtToolkit qtToolkit(argc, argv);
    installToolkit(&qtToolkit);
    return qtToolkit.run(programEntry);
}

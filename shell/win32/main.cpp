// The Windows executable: brings up the Windows toolkit and runs the program on it. The program
// reads no command line.
#include <windows.h>

#include "shell/program.h"
#include "shell/win32/win32_toolkit.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    Win32Toolkit win32Toolkit(instance);
    installToolkit(&win32Toolkit);
    return win32Toolkit.run(programEntry);
}

// Fatal error reports.
#include "shell/fatal.h"

#include <cstdio>
#include <cstdlib>

void fatalError(const std::string& message) {
    std::fprintf(stderr, "ulvreth-2048: fatal error: %s\n", message.c_str());
    std::fflush(stderr);
    std::_Exit(kFatalExitCode);
}

// Fatal error reports.
#include "shell/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace {
FatalReporter fatalReporter = nullptr;
}

void setFatalReporter(FatalReporter reporter) {
    fatalReporter = reporter;
}

void fatalError(const std::string& message) {
    const std::string report = "ulvreth-2048: fatal error: " + message;
    std::fprintf(stderr, "%s\n", report.c_str());
    // Flushed now because _Exit below flushes no stream, and before the reporter runs.
    std::fflush(stderr);
    // Null, the starting value, means stderr alone.
    if (fatalReporter != nullptr) {
        fatalReporter(report);
    }
    std::_Exit(kFatalExitCode);
}

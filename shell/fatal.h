// Fatal error reports: an impossible state ends the program at once with one line on stderr, and
// where the platform has no console to read it on, also as the toolkit shows it (a message box).
#pragma once

#include <new>
#include <string>
#include <utility>

// Prints "ulvreth-2048: fatal error: <message>" and ends the process with kFatalExitCode,
// running no at-exit routine.
[[noreturn]] void fatalError(const std::string& message);

// How a toolkit shows the report besides stderr, given the whole line; null for stderr alone.
using FatalReporter = void (*)(const std::string& report);
void setFatalReporter(FatalReporter reporter);

inline constexpr int kFatalExitCode = 70;

// Obtains storage for one object and builds it; storage that cannot be obtained is fatal.
template <typename Object, typename... Arguments>
Object* newOrFatal(Arguments&&... arguments) {
    Object* object = new (std::nothrow) Object(std::forward<Arguments>(arguments)...);
    if (object == nullptr) {
        fatalError("out of memory: storage cannot be obtained");
    }
    return object;
}

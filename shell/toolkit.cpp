// The installed toolkit and the integer-to-text conversion every toolkit shares.
#include "shell/toolkit.h"

#include "shell/fatal.h"

namespace {
Toolkit* installedToolkit = nullptr;
}

Toolkit& toolkit() {
    if (installedToolkit == nullptr) {
        fatalError("no window toolkit installed");
    }
    return *installedToolkit;
}

void installToolkit(Toolkit* instance) {
    installedToolkit = instance;
}

std::string decimalText(std::int32_t value) {
    return std::to_string(value);
}

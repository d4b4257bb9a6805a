// Released keys as key codes.
#include "shell/qt/released_keys.h"

#include <QKeyEvent>
#include <optional>

#include "shell/qt/virtual_keys.h"
#include "shell/qt/x11_keymap.h"

int releasedKeyCode(const QKeyEvent& event, X11Keymap& keymap) {
    if (event.isAutoRepeat()) {
        return 0;
    }
    // The keymap is asked first, by scan code and native key; only when it gives no letter does
    // Qt's key go through windowsVirtualKey.
    const std::optional<int> letter =
        keymap.releasedLetterCode(event.nativeScanCode(), event.nativeVirtualKey());
    return letter ? *letter : windowsVirtualKey(event.key());
}

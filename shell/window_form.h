// A window's form as plain data: the window's stored settings, its controls with theirs, and the
// handlers bound to their events. The toolkit builds widgets from it; nothing here knows a widget.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/tile_ref.h"

using CreatedHandler = void (*)();
// Key code: a Windows virtual-key code on every platform (letters as capitals); modifiers: 1 Ctrl,
// 2 Shift, 4 Alt.
using KeyReleasedHandler = void (*)(int keyCode, int modifiers);
using ButtonReleasedHandler = void (*)();
// The window's description as assistive technology reads it on request; asked only then.
using DescriptionHandler = std::string (*)();
// What a screen reader that starts hearing the window is told first: the window as it is at that
// moment, in the running language; asked only then.
using PresentNarrationHandler = std::string (*)();

enum KeyModifier : int { ModifierCtrl = 1, ModifierShift = 2, ModifierAlt = 4 };

struct FontForm {
    // Tried in order; the first one installed is used.
    std::vector<std::string> families;
    int weight = 400;
    int pixelHeight = 12;
    bool italic = false;
    bool underline = false;
};

struct ControlForm {
    std::string name;
    std::uint32_t id = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
    std::string caption;
    std::optional<FontForm> font;  // none: the toolkit's default font
    ColourValue textColour = 0;
    std::optional<ColourValue> background;  // none: the system's button-face colour
    bool centred = false;                   // caption centred both ways on a single line
    ButtonReleasedHandler onRightButtonReleased = nullptr;
};

struct WindowForm {
    std::uint32_t id = 0;
    std::string title;
    int left = 0;  // the stored place, used only when not centred at creation
    int top = 0;
    int width = 0;  // outer size
    int height = 0;
    bool centredAtCreation = false;
    bool frameless = false;
    bool alwaysOnTop = false;
    bool dragAnywhere = false;
    // Top of the stacking order first.
    std::vector<ControlForm> controls;
    CreatedHandler onCreated = nullptr;
    KeyReleasedHandler onKeyReleased = nullptr;
    DescriptionHandler onDescribe = nullptr;
    PresentNarrationHandler onNarratePresent = nullptr;
};

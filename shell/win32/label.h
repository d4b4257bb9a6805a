// A label of a window: drawn by its window, not a window of its own. It keeps the form it was
// made from (a clone keeps its source's), its place and size in logical pixels and what the
// program wrote to it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "shell/window_form.h"

struct Label {
    std::uint32_t id = 0;
    std::shared_ptr<const ControlForm> form;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = false;
    std::wstring caption;
    COLORREF background = 0;

    bool contains(int x, int y) const {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
};

// A label as its form makes it, with the form's caption, colour, place and visibility.
Label labelFromForm(std::uint32_t id, std::shared_ptr<const ControlForm> form);

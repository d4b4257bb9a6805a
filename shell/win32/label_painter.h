// Paints labels as a label paints itself: its whole area filled with its background colour, then
// its caption over it, transparently, in its font and text colour, centred on one line or from
// the top left. Fonts are made once a form and scale and kept.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <utility>

#include "shell/win32/display_scale.h"
#include "shell/win32/label.h"

class LabelPainter {
public:
    LabelPainter() = default;
    LabelPainter(const LabelPainter&) = delete;
    LabelPainter& operator=(const LabelPainter&) = delete;
    ~LabelPainter();

    // Paints the label into `dc`, whose origin is the window's client origin, in device pixels.
    void paint(HDC dc, const Label& label, const DisplayScale& scale);
    // Fonts made for another scale are dropped.
    void forgetFonts();

    // The first family of the list that the system has, or the first of the list where it has
    // none of them.
    static std::wstring installedFamily(const FontForm& font);

private:
    HFONT fontFor(const Label& label, const DisplayScale& scale);

    std::map<std::pair<const ControlForm*, int>, HFONT> fonts_;
};

// A label's rectangle in device pixels of its window's client area.
RECT deviceRect(const Label& label, const DisplayScale& scale);

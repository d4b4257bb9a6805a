// What the window tells assistive technology about its board: the window, how many cells to a
// row, each cell's name and place, and the running language's phrases. The game window answers
// it; the accessible objects read it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "shell/phrases.h"

class BoardSource {
public:
    virtual ~BoardSource() = default;
    virtual HWND window() const = 0;
    // The board's name, in the running language.
    virtual std::wstring boardName() const = 0;
    virtual int columns() const = 0;
    // Rows top first, each left to right; 0 where no board was declared.
    virtual int cellCount() const = 0;
    // The cell's caption, or the running language's word for empty.
    virtual std::wstring cellName(int index) const = 0;
    // Where the cell shows, in device pixels on the screen.
    virtual RECT cellScreenRect(int index) const = 0;
    // A phrase in the running language, its places filled by the arguments (UTF-8).
    virtual std::string phrase(Phrase phrase, const std::vector<std::string>& arguments) const = 0;
};

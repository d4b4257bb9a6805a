// The window toolkit as the game sees it: controls addressed by TileRef, window forms, events,
// prompts, threads, the random source and the program's lifetime. The game speaks only to this
// interface; QtToolkit is the real implementation and RecordingToolkit the one tests use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/phrases.h"
#include "shell/tile_ref.h"
#include "shell/window_form.h"

using NativeHandle = std::uintptr_t;

using ThreadRoutine = void (*)();
using ExitRoutine = void (*)();

// The screen rectangle of a window, right and bottom exclusive.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class Toolkit {
public:
    virtual ~Toolkit() = default;

    // Program lifetime.
    virtual void registerAtExit(ExitRoutine routine) = 0;
    // Builds the window and its controls from the form, runs its created handler, then shows it.
    virtual TileRef loadWindow(const WindowForm& form) = 0;
    // Dispatches events until no window of the program remains.
    virtual void runEventLoop() = 0;
    // Runs the at-exit routines, then the toolkit's own clean-up, and ends the process.
    [[noreturn]] virtual void endProgram(int exitCode) = 0;

    // Geometry of a window or control; reads are live and a write takes effect at once.
    virtual int left(TileRef control) = 0;
    virtual int top(TileRef control) = 0;
    virtual int width(TileRef control) = 0;
    virtual int height(TileRef control) = 0;
    virtual void setLeft(TileRef control, int value) = 0;
    virtual void setTop(TileRef control, int value) = 0;
    virtual void setWidth(TileRef control, int value) = 0;
    virtual void setHeight(TileRef control, int value) = 0;
    virtual void move(TileRef control, int left, int top) = 0;

    // Labels. Writes only mark the label for repainting.
    // A new label of the source's window, hidden: its caption, colours, font and handlers those
    // of the source's form as stored, whatever was written to the source since; its place and
    // size the source's now.
    virtual TileRef clone(TileRef source) = 0;
    virtual void show(TileRef control) = 0;
    virtual void setCaption(TileRef label, const std::string& text) = 0;
    virtual void setBackgroundColour(TileRef label, ColourValue colour) = 0;
    // Names the window's board: the control that shows each cell, `columns` to a row, rows top
    // first and each left to right. Given once a window, before it shows; a board that is not
    // a grid of distinct controls of the window is fatal (checkBoardDeclaration).
    virtual void declareBoard(TileRef window, int columns, const std::vector<TileRef>& cells) = 0;

    // The primary screen, in pixels: its top-left corner on the desktop (not always the origin
    // where there are several monitors) and its size.
    virtual int screenLeft() = 0;
    virtual int screenTop() = 0;
    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;

    // Windows by native handle. setOpacity may be called from any thread; values outside
    // 0..255 are taken as 255.
    virtual NativeHandle nativeHandle(TileRef window) = 0;
    virtual void setOpacity(NativeHandle window, int alpha) = 0;
    virtual WindowRect windowRect(NativeHandle window) = 0;
    // Cuts the window to a rounded rectangle spanning (0, 0) to (right, bottom) in the
    // window's own coordinates, with a corner ellipse of the given size; see round_rect.h.
    virtual void setRoundRectShape(NativeHandle window, int right, int bottom, int cornerWidth,
                                   int cornerHeight) = 0;

    // Assistive technology. Whether a screen reader or the like listens now: what only it would
    // hear is worth building only then.
    virtual bool assistiveTechnologyListens() = 0;
    // A short message about the window for a listening screen reader to speak as it comes. One
    // given before the window shows is kept until it does. A screen reader that starts hearing a
    // window whose form has a present narration (as the window first shows, or as it starts to
    // listen) is told that narration once, and no message given before.
    virtual void announce(TileRef window, const std::string& message) = 0;
    // A phrase of the program's in the running language, its places filled by the arguments.
    virtual std::string phrase(Phrase phrase, const std::vector<std::string>& arguments) = 0;

    // A modal Yes/No prompt with the information icon, owned by the window; true for Yes.
    virtual bool askYesNo(TileRef owner, const std::string& text, const std::string& title) = 0;

    // Threads: the starter does not wait. False, and the routine does not run, when no thread can
    // be had or the program is ending. A negative sleep is taken as 0.
    virtual bool startThread(ThreadRoutine routine) = 0;
    virtual void sleepMilliseconds(int milliseconds) = 0;

    // The random source: reseeded from the clock, draws uniform over [low, high].
    virtual void reseedRandom() = 0;
    virtual int drawRandom(int low, int high) = 0;
};

// The toolkit the program runs on; set once by the entry (or by a test) before any use.
Toolkit& toolkit();
void installToolkit(Toolkit* instance);

// Integer to decimal text: digits only, a minus sign for negatives.
std::string decimalText(std::int32_t value);

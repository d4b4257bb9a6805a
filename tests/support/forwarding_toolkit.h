// A toolkit that passes every call on to another: the base of test doubles that count or alter a
// few calls of a real toolkit and leave the rest to it.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/toolkit.h"

// Wraps another Toolkit and forwards each override to it unchanged, returning whatever it returns.
// A test double derives from it and overrides only the calls it wants to count or alter; every
// other call reaches the wrapped toolkit. The wrapper keeps no state of its own besides the
// reference, so the wrapped toolkit's records and scripts stay the single source of what happened.
// The order and number of calls the wrapped toolkit sees are exactly those made on the wrapper.
class ForwardingToolkit : public Toolkit {
public:
    // The toolkit is held by reference and not owned, so it must outlive this wrapper.
    explicit ForwardingToolkit(Toolkit& next) : next_(next) {}

    void registerAtExit(ExitRoutine routine) override { next_.registerAtExit(routine); }
    TileRef loadWindow(const WindowForm& form) override { return next_.loadWindow(form); }
    void runEventLoop() override { next_.runEventLoop(); }
    // The wrapped toolkit may end by throwing, as RecordingToolkit does with ProgramEnded; that
    // throw passes straight through. Execution reaches std::abort only if the wrapped call
    // returns, which keeps this override's [[noreturn]] promise.
    [[noreturn]] void endProgram(int exitCode) override {
        next_.endProgram(exitCode);
        std::abort();
    }

    int left(TileRef control) override { return next_.left(control); }
    int top(TileRef control) override { return next_.top(control); }
    int width(TileRef control) override { return next_.width(control); }
    int height(TileRef control) override { return next_.height(control); }
    void setLeft(TileRef control, int value) override { next_.setLeft(control, value); }
    void setTop(TileRef control, int value) override { next_.setTop(control, value); }
    void setWidth(TileRef control, int value) override { next_.setWidth(control, value); }
    void setHeight(TileRef control, int value) override { next_.setHeight(control, value); }
    void move(TileRef control, int left, int top) override { next_.move(control, left, top); }

    TileRef clone(TileRef source) override { return next_.clone(source); }
    void show(TileRef control) override { next_.show(control); }
    void setCaption(TileRef label, const std::string& text) override {
        next_.setCaption(label, text);
    }
    void setBackgroundColour(TileRef label, ColourValue colour) override {
        next_.setBackgroundColour(label, colour);
    }
    void declareBoard(TileRef window, int columns, const std::vector<TileRef>& cells) override {
        next_.declareBoard(window, columns, cells);
    }

    int screenLeft() override { return next_.screenLeft(); }
    int screenTop() override { return next_.screenTop(); }
    int screenWidth() override { return next_.screenWidth(); }
    int screenHeight() override { return next_.screenHeight(); }

    NativeHandle nativeHandle(TileRef window) override { return next_.nativeHandle(window); }
    void setOpacity(NativeHandle window, int alpha) override { next_.setOpacity(window, alpha); }
    WindowRect windowRect(NativeHandle window) override { return next_.windowRect(window); }
    void setRoundRectShape(NativeHandle window, int right, int bottom, int cornerWidth,
                           int cornerHeight) override {
        next_.setRoundRectShape(window, right, bottom, cornerWidth, cornerHeight);
    }

    bool assistiveTechnologyListens() override { return next_.assistiveTechnologyListens(); }
    void announce(TileRef window, const std::string& message) override {
        next_.announce(window, message);
    }
    std::string phrase(Phrase phrase, const std::vector<std::string>& arguments) override {
        return next_.phrase(phrase, arguments);
    }

    bool askYesNo(TileRef owner, const std::string& text, const std::string& title) override {
        return next_.askYesNo(owner, text, title);
    }

    bool startThread(ThreadRoutine routine) override { return next_.startThread(routine); }
    void sleepMilliseconds(int milliseconds) override { next_.sleepMilliseconds(milliseconds); }

    void reseedRandom() override { next_.reseedRandom(); }
    int drawRandom(int low, int high) override { return next_.drawRandom(low, high); }

private:
    // Every forwarded call goes through this reference; it is bound once in the constructor and
    // never reseated.
    Toolkit& next_;
};

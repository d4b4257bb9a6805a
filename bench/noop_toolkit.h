// A toolkit that shows nothing: every write and event is dropped, and random draws come from the
// clock-seeded source, so the board's operations can be timed without a window.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/clock_random.h"
#include "shell/toolkit.h"

// Every override here either does nothing or returns zero, an empty value or false, except
// endProgram, phrase and the two random methods. So loadWindow and clone hand back a
// value-initialised TileRef, and any geometry the board reads back from the screen or a tile comes
// out as 0.
class NoOpToolkit : public Toolkit {
public:
    void registerAtExit(ExitRoutine) override {}
    TileRef loadWindow(const WindowForm&) override { return {}; }
    void runEventLoop() override {}
    // endProgram does end the process, with the given code; being noreturn, it must never come
    // back to its caller.
    [[noreturn]] void endProgram(int exitCode) override { std::exit(exitCode); }

    int left(TileRef) override { return 0; }
    int top(TileRef) override { return 0; }
    int width(TileRef) override { return 0; }
    int height(TileRef) override { return 0; }
    void setLeft(TileRef, int) override {}
    void setTop(TileRef, int) override {}
    void setWidth(TileRef, int) override {}
    void setHeight(TileRef, int) override {}
    void move(TileRef, int, int) override {}

    TileRef clone(TileRef) override { return {}; }
    void show(TileRef) override {}
    void setCaption(TileRef, const std::string&) override {}
    void setBackgroundColour(TileRef, ColourValue) override {}
    void declareBoard(TileRef, int, const std::vector<TileRef>&) override {}

    int screenLeft() override { return 0; }
    int screenTop() override { return 0; }
    int screenWidth() override { return 0; }
    int screenHeight() override { return 0; }

    NativeHandle nativeHandle(TileRef) override { return 0; }
    void setOpacity(NativeHandle, int) override {}
    WindowRect windowRect(NativeHandle) override { return {}; }
    void setRoundRectShape(NativeHandle, int, int, int, int) override {}

    bool assistiveTechnologyListens() override { return false; }
    void announce(TileRef, const std::string&) override {}
    // phrase still builds the real text from the phrase's source and its arguments, so
    // announcement strings cost their usual work even though announce then drops them.
    std::string phrase(Phrase phrase, const std::vector<std::string>& arguments) override {
        return fillPhrase(phraseSource(phrase), arguments);
    }
    // Every prompt is answered No.
    bool askYesNo(TileRef, const std::string&, const std::string&) override { return false; }

    // No routine is ever run; the caller sees false.
    bool startThread(ThreadRoutine) override { return false; }
    void sleepMilliseconds(int) override {}

    // Draws still come from random_, so new tiles land on varying cells from run to run;
    // subclasses override both methods to get a fixed sequence.
    void reseedRandom() override { random_.reseed(); }
    int drawRandom(int low, int high) override { return random_.draw(low, high); }

private:
    ClockRandom random_;
};

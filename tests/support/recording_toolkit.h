// A toolkit without a display, for tests: it keeps every write the game makes to each control,
// the window's geometry, opacity writes, prompts (answered from a script), threads started
// (run only when the test says) and random draws (taken from a script, or from the real clock
// source when asked), so a test can assert exactly what the game asked of its toolkit.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/clock_random.h"
#include "shell/exit_routines.h"
#include "shell/toolkit.h"

struct RecordedControl {
    ControlForm form;  // the stored settings it was made with
    TileRef clonedFrom;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = false;
    std::string caption;
    std::optional<ColourValue> background;
    std::vector<std::string> captionWrites;
    std::vector<ColourValue> colourWrites;
};

struct RecordedBoard {
    int columns = 0;
    std::vector<TileRef> cells;  // rows top first, each left to right
};

struct RecordedPrompt {
    TileRef owner;
    std::string text;
    std::string title;
    bool answeredYes = false;
};

struct RecordedShape {
    NativeHandle window = 0;
    int right = 0;
    int bottom = 0;
    int cornerWidth = 0;
    int cornerHeight = 0;
};

// Thrown by endProgram so that a test can watch the program end without the process ending.
struct ProgramEnded {
    int exitCode;
};

class RecordingToolkit : public Toolkit {
public:
    RecordingToolkit();

    // Scripts.
    void setScreenSize(int width, int height);
    void setScreenOrigin(int left, int top);
    void scriptDraws(std::initializer_list<int> draws);
    // Draws past the end of the script come from the real clock-seeded source.
    void useRealRandomAfterScript() { realRandom_ = true; }
    void scriptAnswers(std::initializer_list<bool> yes);

    // Events, dispatched as the real toolkit would. releaseRightButtonOver runs the handler of
    // the control (or of the control it was cloned from); a control with none does nothing.
    void releaseKey(int keyCode, int modifiers = 0);
    void releaseRightButtonOver(TileRef control);
    // Runs threads started so far, and those they start, up to `limit` of them; returns how many.
    int runPendingThreads(int limit = 1000);

    // What the game asked for.
    const RecordedControl& control(TileRef ref) const;
    bool hasControl(TileRef ref) const { return controls_.count(key(ref)) != 0; }
    std::vector<TileRef> controlsOf(std::uint32_t window) const;
    // Every caption and colour write, in order: "caption w:c text" and "colour w:c value".
    std::vector<std::string> writeLog;
    std::vector<RecordedPrompt> prompts;
    // Whether assistive technology listens, as the test sets it, and what was announced.
    bool listening = false;
    std::vector<std::string> announcements;
    // A screen reader starts listening, as the real toolkit reports it: each window whose form
    // has a present narration announces it.
    void screenReaderStarts();
    // Each window's declared board, by window id.
    std::map<std::uint32_t, RecordedBoard> boards;
    std::vector<RecordedShape> shapes;
    std::vector<int> sleeps;
    std::vector<std::pair<int, int>> drawRanges;
    int reseedCount = 0;
    // Thread starts asked for; those past threadsAvailable fail, as when no thread can be had.
    int threadsStarted = 0;
    int threadsAvailable = std::numeric_limits<int>::max();
    std::vector<int> opacityWrites() const;
    std::optional<int> exitCode;
    bool eventLoopRan = false;
    void clearWriteLog();

    // Toolkit.
    void registerAtExit(ExitRoutine routine) override { exitRoutines_.add(routine); }
    TileRef loadWindow(const WindowForm& form) override;
    void runEventLoop() override;
    [[noreturn]] void endProgram(int exitCode) override;
    // Runs the at-exit routines as the real toolkit does after its loop returns.
    void finishAfterEventLoop();

    int left(TileRef control) override { return state(control).left; }
    int top(TileRef control) override { return state(control).top; }
    int width(TileRef control) override { return state(control).width; }
    int height(TileRef control) override { return state(control).height; }
    void setLeft(TileRef control, int value) override { state(control).left = value; }
    void setTop(TileRef control, int value) override { state(control).top = value; }
    void setWidth(TileRef control, int value) override;
    void setHeight(TileRef control, int value) override;
    void move(TileRef control, int left, int top) override;

    TileRef clone(TileRef source) override;
    void show(TileRef control) override { state(control).visible = true; }
    void setCaption(TileRef label, const std::string& text) override;
    void setBackgroundColour(TileRef label, ColourValue colour) override;
    void declareBoard(TileRef window, int columns, const std::vector<TileRef>& cells) override;

    int screenLeft() override { return screenLeft_; }
    int screenTop() override { return screenTop_; }
    int screenWidth() override { return screenWidth_; }
    int screenHeight() override { return screenHeight_; }

    NativeHandle nativeHandle(TileRef window) override;
    void setOpacity(NativeHandle window, int alpha) override;
    WindowRect windowRect(NativeHandle window) override;
    void setRoundRectShape(NativeHandle window, int right, int bottom, int cornerWidth,
                           int cornerHeight) override;

    bool assistiveTechnologyListens() override { return listening; }
    void announce(TileRef window, const std::string& message) override;
    // English, the phrases' source.
    std::string phrase(Phrase phrase, const std::vector<std::string>& arguments) override {
        return fillPhrase(phraseSource(phrase), arguments);
    }

    bool askYesNo(TileRef owner, const std::string& text, const std::string& title) override;
    // The window's description as assistive technology would read it.
    std::string description(TileRef window) const;

    bool startThread(ThreadRoutine routine) override;
    void sleepMilliseconds(int milliseconds) override {
        sleeps.push_back(milliseconds < 0 ? 0 : milliseconds);
    }

    void reseedRandom() override;
    int drawRandom(int low, int high) override;

    // A window that keeps sizes below this (as some window managers do); 0 for none.
    int minimumWindowSize = 0;

private:
    static std::uint64_t key(TileRef ref) {
        return (static_cast<std::uint64_t>(ref.window) << 32) | ref.control;
    }
    RecordedControl& state(TileRef ref);
    TileRef windowOf(NativeHandle handle) const;

    std::map<std::uint64_t, RecordedControl> controls_;
    std::map<std::uint32_t, std::uint32_t> nextControlId_;
    std::map<std::uint32_t, WindowForm> forms_;
    std::deque<int> draws_;
    std::deque<bool> answers_;
    std::deque<ThreadRoutine> pendingThreads_;
    bool realRandom_ = false;
    ClockRandom clockRandom_;
    ExitRoutines exitRoutines_;
    int screenLeft_ = 0;
    int screenTop_ = 0;
    int screenWidth_ = 1920;
    int screenHeight_ = 1080;
    mutable std::mutex opacityMutex_;
    std::vector<int> opacityWrites_;
};

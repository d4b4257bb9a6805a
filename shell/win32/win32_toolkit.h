// The toolkit on the Windows API: forms become GameWindows whose labels they draw themselves;
// TileRefs and native handles are looked up in the toolkit's own tables. Everything but setOpacity,
// startThread and sleepMilliseconds runs on the thread that made the toolkit.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "shell/clock_random.h"
#include "shell/exit_routines.h"
#include "shell/thread_gate.h"
#include "shell/toolkit.h"
#include "shell/win32/announcer.h"
#include "shell/win32/com_on_demand.h"
#include "shell/win32/game_window.h"
#include "shell/win32/screen_reader_channel.h"
#include "shell/win32/translated_phrases.h"

class Win32Toolkit : public Toolkit {
public:
    explicit Win32Toolkit(HINSTANCE instance);
    ~Win32Toolkit() override;

    // Runs the program entry, then the at-exit routines; returns the entry's result.
    int run(int (*entry)());

    void registerAtExit(ExitRoutine routine) override { exitRoutines_.add(routine); }
    TileRef loadWindow(const WindowForm& form) override;
    void runEventLoop() override;
    [[noreturn]] void endProgram(int exitCode) override;

    int left(TileRef control) override;
    int top(TileRef control) override;
    int width(TileRef control) override;
    int height(TileRef control) override;
    void setLeft(TileRef control, int value) override;
    void setTop(TileRef control, int value) override;
    void setWidth(TileRef control, int value) override;
    void setHeight(TileRef control, int value) override;
    void move(TileRef control, int left, int top) override;

    TileRef clone(TileRef source) override;
    void show(TileRef control) override;
    void setCaption(TileRef label, const std::string& text) override;
    void setBackgroundColour(TileRef label, ColourValue colour) override;
    void declareBoard(TileRef window, int columns, const std::vector<TileRef>& cells) override;

    int screenLeft() override;
    int screenTop() override;
    int screenWidth() override;
    int screenHeight() override;

    NativeHandle nativeHandle(TileRef window) override;
    void setOpacity(NativeHandle window, int alpha) override;
    WindowRect windowRect(NativeHandle window) override;
    void setRoundRectShape(NativeHandle window, int right, int bottom, int cornerWidth,
                           int cornerHeight) override;

    bool assistiveTechnologyListens() override;
    void announce(TileRef window, const std::string& message) override;
    std::string phrase(Phrase phrase, const std::vector<std::string>& arguments) override;

    bool askYesNo(TileRef owner, const std::string& text, const std::string& title) override;

    bool startThread(ThreadRoutine routine) override;
    void sleepMilliseconds(int milliseconds) override;

    void reseedRandom() override { random_.reseed(); }
    int drawRandom(int low, int high) override { return random_.draw(low, high); }

    // The window behind a reference, for tests; null if there is none.
    GameWindow* window(TileRef control) const;
    // The label behind a reference, for tests; null if there is none.
    const Label* findLabel(TileRef control) const;

private:
    struct WindowEntry {
        std::unique_ptr<GameWindow> window;
        std::uint32_t nextControlId = 1;
    };

    GameWindow& windowOf(TileRef control) const;
    GameWindow& windowOf(NativeHandle handle) const;
    // The window of a native handle, or null; workers ask only inside the gate.
    GameWindow* knownWindow(NativeHandle handle) const;
    [[noreturn]] static void unknownHandle(NativeHandle handle);
    Label& label(TileRef control) const;
    LogicalRect geometryOf(TileRef control) const;
    void setGeometryOf(TileRef control, const LogicalRect& rect);
    // Writes one of the control's place and size, the others kept.
    void setOne(TileRef control, int LogicalRect::*field, int value);
    // What both ways of ending do first: workers stopped, then the at-exit routines.
    void endRun();

    HINSTANCE instance_;
    // COM for screen readers in other processes, brought up when the first asks.
    ComOnDemand com_;
    ScreenReaderChannel screenReaders_;
    Announcer announcer_{screenReaders_};
    const Language language_;
    // Thread of the toolkit only.
    std::map<std::uint32_t, WindowEntry> windows_;
    // Written on the toolkit's thread; workers read it only inside threadGate_.whileOpen.
    std::map<NativeHandle, GameWindow*> windowsByHandle_;
    ExitRoutines exitRoutines_;
    ClockRandom random_;
    // The process-wide gate, which outlives every toolkit.
    ThreadGate& threadGate_;
    const DWORD thread_ = GetCurrentThreadId();
};

// The toolkit on Qt 6 Widgets: forms become a GameWindow with TileLabel controls; TileRefs and
// native handles are looked up in the toolkit's own tables. Everything but setOpacity, startThread
// and sleepMilliseconds runs on the GUI thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "shell/clock_random.h"
#include "shell/exit_routines.h"
#include "shell/geometry_steps.h"
#include "shell/thread_gate.h"
#include "shell/toolkit.h"

class QApplication;
class QRect;
class QWidget;
class GameWindow;
class TileLabel;
class X11Keymap;

class QtToolkit : public Toolkit {
public:
    QtToolkit(int& argc, char** argv);
    ~QtToolkit() override;

    // Runs the program entry, then the at-exit routines and the toolkit's clean-up; returns the
    // entry's result.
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

    // The widget behind a reference, for tests; null if there is none.
    QWidget* widget(TileRef control) const;

private:
    struct WindowEntry {
        GameWindow* window = nullptr;
        NativeHandle handle = 0;  // cached on first use
        std::map<std::uint32_t, TileLabel*> labels;
        std::uint32_t nextControlId = 1;
    };

    QWidget& resolve(TileRef control) const;
    // Where a control stands; a window's as the program placed it.
    QRect geometryOf(TileRef control) const;
    TileLabel& label(TileRef control) const;
    GameWindow& windowOf(NativeHandle handle) const;
    void resize(TileRef control, int width, int height);
    // Shows a visible window's new geometry at once, without taking user input.
    void showGeometryNow(TileRef control);
    // What both ways of ending do first: workers stopped, then the at-exit routines.
    void endRun();

    std::unique_ptr<QApplication> application_;
    // The letter keys' keymap, watching the application's X connection; the windows read it.
    std::unique_ptr<X11Keymap> keymap_;
    // GUI thread only.
    std::map<std::uint32_t, WindowEntry> windows_;
    // Written on the GUI thread; workers read it only inside threadGate_.whileOpen, so never
    // once the windows may go.
    std::map<NativeHandle, GameWindow*> windowsByHandle_;
    ExitRoutines exitRoutines_;
    ClockRandom random_;
    // The process-wide gate, which outlives every toolkit.
    ThreadGate& threadGate_;
    // How each geometry step is shown; made once Qt knows its platform.
    std::optional<GeometrySteps> geometrySteps_;
    bool endingInHandler_ = false;
    // Known without asking Qt, which is gone after the clean-up.
    const std::thread::id guiThread_ = std::this_thread::get_id();
};

// The toolkit on the Windows API.
#include "shell/win32/win32_toolkit.h"

#include <mmsystem.h>

#include <cstdio>

#include "shell/board_declaration.h"
#include "shell/fatal.h"
#include "shell/win32/dpi_awareness.h"
#include "shell/win32/fatal_box.h"
#include "shell/win32/system_library.h"
#include "shell/win32/user_languages.h"
#include "shell/win32/wide_text.h"

namespace {

// Never destroyed: a worker may still be leaving it while the process ends.
ThreadGate& processThreadGate() {
    static ThreadGate* const gate = new ThreadGate;
    return *gate;
}

DisplayScale primaryScale() {
    return DisplayScale(primaryScreenDpi());
}

}  // namespace

Win32Toolkit::Win32Toolkit(HINSTANCE instance)
    : instance_(instance), language_(userLanguage()), threadGate_(processThreadGate()) {
    setFatalReporter(showFatalBox);
    becomeDpiAware();
}

Win32Toolkit::~Win32Toolkit() {
    windows_.clear();
    com_.end();
}

int Win32Toolkit::run(int (*entry)()) {
    const int code = entry();
    endRun();
    windows_.clear();
    windowsByHandle_.clear();
    return code;
}

void Win32Toolkit::endRun() {
    // No worker runs while the exit routines free what workers might reach.
    threadGate_.close();
    exitRoutines_.runAll();
}

void Win32Toolkit::endProgram(int exitCode) {
    endRun();
    std::fflush(nullptr);
    ExitProcess(static_cast<UINT>(exitCode));
}

TileRef Win32Toolkit::loadWindow(const WindowForm& form) {
    WindowEntry& entry = windows_[form.id];
    LogicalRect place{form.left, form.top, form.width, form.height};
    // The main window's creation handler places it again before it first shows, so there its
    // place at creation is never seen.
    if (form.centredAtCreation) {
        place.left = screenLeft() + (screenWidth() - form.width) / 2;
        place.top = screenTop() + (screenHeight() - form.height) / 2;
    }
    entry.window =
        std::make_unique<GameWindow>(instance_, form, place, primaryScale(), announcer_, com_);
    for (const ControlForm& control : form.controls) {
        entry.nextControlId = std::max(entry.nextControlId, control.id + 1);
    }
    if (form.onNarratePresent != nullptr) {
        announcer_.narratePresentWith(entry.window->handle(), [narrate = form.onNarratePresent] {
            return wideText(narrate());
        });
    }
    if (form.onCreated != nullptr) {
        form.onCreated();
    }
    entry.window->show();
    return {form.id, 0};
}

void Win32Toolkit::runEventLoop() {
    if (GameWindow::liveWindows() == 0) {
        return;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

GameWindow* Win32Toolkit::window(TileRef control) const {
    auto found = windows_.find(control.window);
    return found == windows_.end() ? nullptr : found->second.window.get();
}

const Label* Win32Toolkit::findLabel(TileRef control) const {
    GameWindow* owner = window(control);
    return owner == nullptr || control.control == 0 ? nullptr : owner->findLabel(control.control);
}

GameWindow& Win32Toolkit::windowOf(TileRef control) const {
    GameWindow* found = window(control);
    if (found == nullptr || !found->alive()) {
        fatalError("no window for control " + tileRefText(control));
    }
    return *found;
}

GameWindow* Win32Toolkit::knownWindow(NativeHandle handle) const {
    auto found = windowsByHandle_.find(handle);
    return found == windowsByHandle_.end() ? nullptr : found->second;
}

void Win32Toolkit::unknownHandle(NativeHandle handle) {
    fatalError("no window with native handle " + std::to_string(handle));
}

GameWindow& Win32Toolkit::windowOf(NativeHandle handle) const {
    GameWindow* found = knownWindow(handle);
    if (found == nullptr) {
        unknownHandle(handle);
    }
    return *found;
}

Label& Win32Toolkit::label(TileRef control) const {
    Label* found = control.control == 0 ? nullptr : windowOf(control).findLabel(control.control);
    if (found == nullptr) {
        fatalError("no label " + tileRefText(control));
    }
    return *found;
}

LogicalRect Win32Toolkit::geometryOf(TileRef control) const {
    if (control.control == 0) {
        return windowOf(control).geometry();
    }
    const Label& found = label(control);
    return {found.left, found.top, found.width, found.height};
}

void Win32Toolkit::setGeometryOf(TileRef control, const LogicalRect& rect) {
    if (control.control == 0) {
        windowOf(control).setGeometry(rect);
    } else {
        windowOf(control).setLabelGeometry(label(control), rect);
    }
}

int Win32Toolkit::left(TileRef control) {
    return geometryOf(control).left;
}
int Win32Toolkit::top(TileRef control) {
    return geometryOf(control).top;
}
int Win32Toolkit::width(TileRef control) {
    return geometryOf(control).width;
}
int Win32Toolkit::height(TileRef control) {
    return geometryOf(control).height;
}

void Win32Toolkit::setOne(TileRef control, int LogicalRect::*field, int value) {
    LogicalRect rect = geometryOf(control);
    rect.*field = value;
    setGeometryOf(control, rect);
}

void Win32Toolkit::setLeft(TileRef control, int value) {
    setOne(control, &LogicalRect::left, value);
}
void Win32Toolkit::setTop(TileRef control, int value) {
    setOne(control, &LogicalRect::top, value);
}
void Win32Toolkit::setWidth(TileRef control, int value) {
    setOne(control, &LogicalRect::width, value);
}
void Win32Toolkit::setHeight(TileRef control, int value) {
    setOne(control, &LogicalRect::height, value);
}

void Win32Toolkit::move(TileRef control, int left, int top) {
    LogicalRect rect = geometryOf(control);
    rect.left = left;
    rect.top = top;
    setGeometryOf(control, rect);
}

TileRef Win32Toolkit::clone(TileRef source) {
    const Label& original = label(source);
    WindowEntry& entry = windows_.at(source.window);
    const TileRef ref{source.window, entry.nextControlId++};
    entry.window->cloneLabel(original, ref.control);
    return ref;
}

void Win32Toolkit::show(TileRef control) {
    if (control.control == 0) {
        windowOf(control).show();
        return;
    }
    Label& target = label(control);
    target.visible = true;
    windowOf(control).invalidate(target);
}

void Win32Toolkit::setCaption(TileRef control, const std::string& text) {
    Label& target = label(control);
    target.caption = wideText(text);
    windowOf(control).captionChanged(target);
}

void Win32Toolkit::setBackgroundColour(TileRef control, ColourValue colour) {
    Label& target = label(control);
    // A colour value is laid out as a COLORREF.
    target.background = static_cast<COLORREF>(colour);
    windowOf(control).invalidate(target);
}

void Win32Toolkit::declareBoard(TileRef window, int columns, const std::vector<TileRef>& cells) {
    GameWindow& target = windowOf(TileRef{window.window, 0});
    checkBoardDeclaration(window, columns, cells, target.boardDeclared());
    std::vector<std::uint32_t> ids;
    for (TileRef cell : cells) {
        label(cell);
        ids.push_back(cell.control);
    }
    target.declareBoard(columns, std::move(ids));
}

// The primary screen's top-left corner is the desktop's origin.
int Win32Toolkit::screenLeft() {
    return 0;
}
int Win32Toolkit::screenTop() {
    return 0;
}
int Win32Toolkit::screenWidth() {
    return primaryScale().wholeLogical(GetSystemMetrics(SM_CXSCREEN));
}
int Win32Toolkit::screenHeight() {
    return primaryScale().wholeLogical(GetSystemMetrics(SM_CYSCREEN));
}

NativeHandle Win32Toolkit::nativeHandle(TileRef window) {
    GameWindow& target = windowOf(TileRef{window.window, 0});
    const auto handle = reinterpret_cast<NativeHandle>(target.handle());
    if (windowsByHandle_.count(handle) == 0) {
        // Written inside the gate while workers may read it; once it is closed none can.
        const auto enter = [&] { windowsByHandle_[handle] = &target; };
        if (!threadGate_.whileOpen(enter)) {
            enter();
        }
    }
    return handle;
}

void Win32Toolkit::setOpacity(NativeHandle handle, int alpha) {
    if (alpha < 0 || alpha > 255) {
        alpha = 255;
    }
    if (GetCurrentThreadId() == thread_) {
        windowOf(handle).setOpacity(alpha);
        return;
    }
    // A layered window's opacity may be set from any thread, unless the program is ending. A
    // handle that names no window is reported once the gate is left, so that the report's box
    // never holds it.
    GameWindow* found = nullptr;
    const bool open = threadGate_.whileOpen([&] {
        found = knownWindow(handle);
        if (found != nullptr) {
            found->setOpacity(alpha);
        }
    });
    if (open && found == nullptr) {
        unknownHandle(handle);
    }
}

WindowRect Win32Toolkit::windowRect(NativeHandle handle) {
    const LogicalRect rect = windowOf(handle).geometry();
    return {rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
}

void Win32Toolkit::setRoundRectShape(NativeHandle handle, int right, int bottom, int cornerWidth,
                                     int cornerHeight) {
    windowOf(handle).setRoundRectShape(right, bottom, cornerWidth, cornerHeight);
}

bool Win32Toolkit::assistiveTechnologyListens() {
    return announcer_.listens();
}

void Win32Toolkit::announce(TileRef window, const std::string& message) {
    announcer_.say(windowOf(TileRef{window.window, 0}).handle(), wideText(message));
}

std::string Win32Toolkit::phrase(Phrase phrase, const std::vector<std::string>& arguments) {
    return translatedPhrase(language_, phrase, arguments);
}

bool Win32Toolkit::askYesNo(TileRef owner, const std::string& text, const std::string& title) {
    GameWindow& ownerWindow = windowOf(TileRef{owner.window, 0});
    // Input already on its way to the window waits for no answer: it is dropped.
    ownerWindow.setTakesInput(false);
    const int answer = MessageBoxW(ownerWindow.handle(), wideText(text).c_str(),
                                   wideText(title).c_str(), MB_YESNO | MB_ICONINFORMATION);
    ownerWindow.setTakesInput(true);
    return answer == IDYES;
}

bool Win32Toolkit::startThread(ThreadRoutine routine) {
    return threadGate_.startDetached(routine);
}

void Win32Toolkit::sleepMilliseconds(int milliseconds) {
    // A sleep lasts whole ticks of the system's timer, 15.6 ms unless a finer one is asked for: a
    // 1 ms tick is asked for while this sleep lasts, and no longer. Its library is loaded at the
    // first sleep, after the window shows; without it, sleeps keep the system's tick.
    static const auto begin =
        systemFunctionAs<decltype(&timeBeginPeriod)>(L"winmm.dll", "timeBeginPeriod");
    static const auto end =
        systemFunctionAs<decltype(&timeEndPeriod)>(L"winmm.dll", "timeEndPeriod");
    const bool fine = begin != nullptr && end != nullptr && begin(1) == TIMERR_NOERROR;
    Sleep(static_cast<DWORD>(milliseconds < 0 ? 0 : milliseconds));
    if (fine) {
        end(1);
    }
}

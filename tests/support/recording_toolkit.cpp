// The recording toolkit.
#include "tests/support/recording_toolkit.h"

#include <algorithm>

#include "shell/board_declaration.h"
#include "shell/fatal.h"

RecordingToolkit::RecordingToolkit() = default;

void RecordingToolkit::setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

void RecordingToolkit::setScreenOrigin(int left, int top) {
    screenLeft_ = left;
    screenTop_ = top;
}

// Appends to any draws still queued, so several calls build one script that drawRandom consumes
// front first.
void RecordingToolkit::scriptDraws(std::initializer_list<int> draws) {
    draws_.insert(draws_.end(), draws.begin(), draws.end());
}

// Queues answers behind any left over; askYesNo takes them front first.
void RecordingToolkit::scriptAnswers(std::initializer_list<bool> yes) {
    answers_.insert(answers_.end(), yes.begin(), yes.end());
}

// The lookup behind every write and read override. An unknown reference goes to fatalError instead
// of creating an entry, so a test cannot silently touch a control that was never loaded or cloned.
RecordedControl& RecordingToolkit::state(TileRef ref) {
    auto found = controls_.find(key(ref));
    if (found == controls_.end()) {
        fatalError("no control " + tileRefText(ref));
    }
    return found->second;
}

const RecordedControl& RecordingToolkit::control(TileRef ref) const {
    auto found = controls_.find(key(ref));
    if (found == controls_.end()) {
        fatalError("no control " + tileRefText(ref));
    }
    return found->second;
}

// A key holds the window id in its high 32 bits and the control id in its low 32. Control 0 is the
// window itself and is left out. Map order returns the refs by ascending control id.
std::vector<TileRef> RecordingToolkit::controlsOf(std::uint32_t window) const {
    std::vector<TileRef> refs;
    for (const auto& [k, recorded] : controls_) {
        TileRef ref{static_cast<std::uint32_t>(k >> 32), static_cast<std::uint32_t>(k)};
        if (ref.window == window && ref.control != 0) {
            refs.push_back(ref);
        }
    }
    return refs;
}

// A later form with the same id replaces the stored one. Centring example: screen origin 0, width
// 1920, form width 200 gives left (1920 - 200) / 2 = 860.
TileRef RecordingToolkit::loadWindow(const WindowForm& form) {
    forms_[form.id] = form;
    RecordedControl window;
    window.width = form.width;
    window.height = form.height;
    if (form.centredAtCreation) {
        window.left = screenLeft_ + (screenWidth_ - form.width) / 2;
        window.top = screenTop_ + (screenHeight_ - form.height) / 2;
    } else {
        window.left = form.left;
        window.top = form.top;
    }
    controls_[key({form.id, 0})] = window;
    // Clones take ids above the highest loaded control, so controls 1, 2 and 5 make the next clone
    // 6. An empty control list makes it 1.
    std::uint32_t highest = 0;
    for (const ControlForm& controlForm : form.controls) {
        RecordedControl recorded;
        recorded.form = controlForm;
        recorded.left = controlForm.left;
        recorded.top = controlForm.top;
        recorded.width = controlForm.width;
        recorded.height = controlForm.height;
        recorded.visible = controlForm.visible;
        recorded.caption = controlForm.caption;
        recorded.background = controlForm.background;
        controls_[key({form.id, controlForm.id})] = recorded;
        highest = std::max(highest, controlForm.id);
    }
    nextControlId_[form.id] = highest + 1;
    // onCreated runs while the window is still recorded as hidden. The window becomes visible only
    // after the handler returns.
    if (form.onCreated != nullptr) {
        form.onCreated();
    }
    controls_[key({form.id, 0})].visible = true;
    return {form.id, 0};
}

// Nothing is dispatched here; tests drive events through releaseKey and the other event methods.
void RecordingToolkit::runEventLoop() {
    eventLoopRan = true;
}

void RecordingToolkit::finishAfterEventLoop() {
    exitRoutines_.runAll();
}

// Throwing unwinds the test's stack instead of ending the process. The at-exit routines have
// already run and the code is recorded when the catch sees it.
void RecordingToolkit::endProgram(int code) {
    exitRoutines_.runAll();
    exitCode = code;
    throw ProgramEnded{code};
}

// Only the window (control 0) keeps the minimum. With minimumWindowSize 100, a window width of 40
// becomes 100, while a control set to -5 becomes 0.
void RecordingToolkit::setWidth(TileRef control, int value) {
    state(control).width = std::max(value, control.control == 0 ? minimumWindowSize : 0);
}

void RecordingToolkit::setHeight(TileRef control, int value) {
    state(control).height = std::max(value, control.control == 0 ? minimumWindowSize : 0);
}

void RecordingToolkit::move(TileRef control, int left, int top) {
    RecordedControl& recorded = state(control);
    recorded.left = left;
    recorded.top = top;
}

// The copy shares the source's form and so its right-button handler. It starts hidden with no
// write history and takes the window's next free id. A clone of a clone records the clone it was
// copied from as its source.
TileRef RecordingToolkit::clone(TileRef source) {
    RecordedControl copy = state(source);
    copy.clonedFrom = source;
    copy.visible = false;
    copy.captionWrites.clear();
    copy.colourWrites.clear();
    // The source's stored settings, not what was written to it since; its place and size now.
    copy.caption = copy.form.caption;
    copy.background = copy.form.background;
    TileRef ref{source.window, nextControlId_[source.window]++};
    controls_[key(ref)] = copy;
    return ref;
}

// One write updates three records: the current caption, this control's history, and the
// document-wide log.
void RecordingToolkit::setCaption(TileRef label, const std::string& text) {
    RecordedControl& recorded = state(label);
    recorded.caption = text;
    recorded.captionWrites.push_back(text);
    writeLog.push_back("caption " + tileRefText(label) + " " + text);
}

void RecordingToolkit::setBackgroundColour(TileRef label, ColourValue colour) {
    RecordedControl& recorded = state(label);
    recorded.background = colour;
    recorded.colourWrites.push_back(colour);
    writeLog.push_back("colour " + tileRefText(label) + " " + std::to_string(colour));
}

// The check is told whether this window already has a board. Each cell must be a known control.
// emplace leaves an earlier board in place rather than replacing it.
void RecordingToolkit::declareBoard(TileRef window, int columns,
                                    const std::vector<TileRef>& cells) {
    checkBoardDeclaration(window, columns, cells, boards.count(window.window) != 0);
    for (TileRef cell : cells) {
        state(cell);
    }
    boards.emplace(window.window, RecordedBoard{columns, cells});
}

// Only the histories are emptied; each control's current caption and colour stay as written.
void RecordingToolkit::clearWriteLog() {
    writeLog.clear();
    for (auto& [k, recorded] : controls_) {
        recorded.captionWrites.clear();
        recorded.colourWrites.clear();
    }
}

// The window must exist. Window 1 gives handle 0x1001, and windowOf subtracts the same offset to
// get back.
NativeHandle RecordingToolkit::nativeHandle(TileRef window) {
    state(window);
    return 0x1000 + window.window;
}

TileRef RecordingToolkit::windowOf(NativeHandle handle) const {
    return {static_cast<std::uint32_t>(handle - 0x1000), 0};
}

// The lock allows writes from threads other than the test's. The handle is ignored. An alpha
// outside 0 to 255 is stored as 255, so 257 is stored as 255.
void RecordingToolkit::setOpacity(NativeHandle, int alpha) {
    std::lock_guard<std::mutex> lock(opacityMutex_);
    opacityWrites_.push_back(alpha < 0 || alpha > 255 ? 255 : alpha);
}

// Returns a copy taken under the lock, so a reader never sees the list while it changes.
std::vector<int> RecordingToolkit::opacityWrites() const {
    std::lock_guard<std::mutex> lock(opacityMutex_);
    return opacityWrites_;
}

// The handle is mapped back to the window, and right and bottom are computed as left + width and
// top + height.
WindowRect RecordingToolkit::windowRect(NativeHandle handle) {
    const RecordedControl& window = state(windowOf(handle));
    return {window.left, window.top, window.left + window.width, window.top + window.height};
}

void RecordingToolkit::setRoundRectShape(NativeHandle window, int right, int bottom,
                                         int cornerWidth, int cornerHeight) {
    shapes.push_back({window, right, bottom, cornerWidth, cornerHeight});
}

// Only the window part is checked; it must have been loaded.
void RecordingToolkit::announce(TileRef window, const std::string& message) {
    state({window.window, 0});
    announcements.push_back(message);
}

// Narrations are appended in window-id order.
void RecordingToolkit::screenReaderStarts() {
    listening = true;
    for (const auto& [id, form] : forms_) {
        if (form.onNarratePresent != nullptr) {
            announcements.push_back(form.onNarratePresent());
        }
    }
}

// forms_.at throws std::out_of_range for a window never loaded. A form with no describe handler
// gives an empty string.
std::string RecordingToolkit::description(TileRef window) const {
    const WindowForm& form = forms_.at(window.window);
    return form.onDescribe == nullptr ? std::string() : form.onDescribe();
}

// Each prompt consumes one scripted answer and is recorded along with that answer.
bool RecordingToolkit::askYesNo(TileRef owner, const std::string& text, const std::string& title) {
    if (answers_.empty()) {
        fatalError("a prompt was shown with no scripted answer: " + text);
    }
    bool yes = answers_.front();
    answers_.pop_front();
    prompts.push_back({owner, text, title, yes});
    return yes;
}

// Every request is counted, even refused ones. With threadsAvailable 2, the third call returns
// false, queues nothing, and leaves threadsStarted at 3.
bool RecordingToolkit::startThread(ThreadRoutine routine) {
    ++threadsStarted;
    if (threadsStarted > threadsAvailable) {
        return false;
    }
    pendingThreads_.push_back(routine);
    return true;
}

// Routines run on the caller's thread in the order they were started. A routine started by a
// running one joins the back of the queue and still runs in this call while the limit allows.
int RecordingToolkit::runPendingThreads(int limit) {
    int ran = 0;
    while (!pendingThreads_.empty() && ran < limit) {
        ThreadRoutine routine = pendingThreads_.front();
        pendingThreads_.pop_front();
        routine();
        ++ran;
    }
    return ran;
}

void RecordingToolkit::reseedRandom() {
    ++reseedCount;
    clockRandom_.reseed();
}

// The range is recorded before any check, so even a failing draw appears in drawRanges. A scripted
// value outside the range is fatal rather than clamped.
int RecordingToolkit::drawRandom(int low, int high) {
    drawRanges.emplace_back(low, high);
    if (draws_.empty()) {
        if (realRandom_) {
            return clockRandom_.draw(low, high);
        }
        fatalError("a random draw over [" + std::to_string(low) + ", " + std::to_string(high) +
                   "] with no scripted draw left");
    }
    int value = draws_.front();
    draws_.pop_front();
    if (value < low || value > high) {
        fatalError("scripted draw " + std::to_string(value) + " outside [" + std::to_string(low) +
                   ", " + std::to_string(high) + "]");
    }
    return value;
}

// There is no focus: every loaded window with a key handler receives the release, in window-id
// order.
void RecordingToolkit::releaseKey(int keyCode, int modifiers) {
    for (const auto& [id, form] : forms_) {
        if (form.onKeyReleased != nullptr) {
            form.onKeyReleased(keyCode, modifiers);
        }
    }
}

// The handler comes from the stored form, which a clone copies, so a clone runs its source's
// handler.
void RecordingToolkit::releaseRightButtonOver(TileRef ref) {
    const RecordedControl& recorded = state(ref);
    if (recorded.form.onRightButtonReleased != nullptr) {
        recorded.form.onRightButtonReleased();
    }
}

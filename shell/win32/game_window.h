// The top-level window a window form becomes: borderless, always on top and layered (its opacity
// set per window) as the form says, with a taskbar button. It draws its labels itself, bottom of
// the stacking order first, and routes what reaches it: key releases (WM_KEYUP, WM_SYSKEYUP) with
// their virtual-key codes to the form's key handler, right-button releases to the handler of the
// topmost shown label under the pointer, and a left press anywhere into the system's own drag of
// the window, as on a title bar. Places and sizes are logical pixels, scaled to the window's DPI.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "shell/win32/announcer.h"
#include "shell/win32/board_accessibility.h"
#include "shell/win32/board_source.h"
#include "shell/win32/com_on_demand.h"
#include "shell/win32/display_scale.h"
#include "shell/win32/label.h"
#include "shell/win32/label_painter.h"
#include "shell/win32/live_region.h"
#include "shell/window_form.h"

struct LogicalRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class GameWindow : public BoardSource {
public:
    // Creates the window hidden, at `place`, with the form's labels; runs no handler. The
    // announcer learns when the window takes the focus and when a screen reader may have started;
    // COM comes up through `com` when a client of assistive technology first asks for an object.
    GameWindow(HINSTANCE instance, const WindowForm& form, const LogicalRect& place,
               const DisplayScale& scale, Announcer& announcer, ComOnDemand& com);
    ~GameWindow() override;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    HWND handle() const { return handle_; }
    bool alive() const { return handle_ != nullptr; }
    const DisplayScale& scale() const { return scale_; }

    // The window's place and size on the desktop, read live.
    LogicalRect geometry() const;
    // Applied at once and, when the window shows, painted at once.
    void setGeometry(const LogicalRect& rect);
    void show();

    // Labels, top of the stacking order first.
    Label* findLabel(std::uint32_t id);
    // A new label with the source's form, place and size, hidden, directly beneath the source.
    Label& cloneLabel(const Label& source, std::uint32_t id);
    // Marks a label for repainting, as it stands now.
    void invalidate(const Label& label);
    // A label's caption changed: repainted, and told to assistive technology once the handler
    // that wrote it has returned.
    void captionChanged(const Label& label);
    void setLabelGeometry(Label& label, const LogicalRect& rect);

    // The window's shape: a rounded rectangle from (0, 0) to (right, bottom), in logical pixels.
    void setRoundRectShape(int right, int bottom, int cornerWidth, int cornerHeight);
    // From any thread; once the window is being destroyed, nothing.
    void setOpacity(int alpha);

    // Input is taken only while this is set: a prompt owned by the window clears it.
    void setTakesInput(bool takes) { takesInput_ = takes; }

    // The board's cells, rows top first; given once.
    void declareBoard(int columns, std::vector<std::uint32_t> cells);
    bool boardDeclared() const { return !boardCells_.empty(); }

    // BoardSource.
    HWND window() const override { return handle_; }
    std::wstring boardName() const override;
    int columns() const override { return boardColumns_; }
    int cellCount() const override { return static_cast<int>(boardCells_.size()); }
    std::wstring cellName(int index) const override;
    RECT cellScreenRect(int index) const override;
    std::string phrase(Phrase phrase, const std::vector<std::string>& arguments) const override;

    // How many windows of the program remain; the event loop ends when none does.
    static int liveWindows();

private:
    static LRESULT CALLBACK windowProcedure(HWND handle, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    void keyReleased(WPARAM key);
    void rightButtonReleased(LPARAM point);
    void dpiChanged(WPARAM dpi, const RECT& suggested);
    void applyShape();
    const Label* cellLabel(int index) const;

    HINSTANCE instance_;
    ComOnDemand& com_;
    HWND handle_ = nullptr;
    // Held while handle_ is cleared and while another thread uses it.
    std::mutex handleMutex_;
    DisplayScale scale_;
    Announcer& announcer_;
    BoardAccessibility accessibility_;
    // Where the announcements are read, made when first wanted (LiveRegion::kWanted).
    std::unique_ptr<LiveRegion> liveRegion_;
    // Whether the cells' change is posted to be told.
    bool cellsChangePosted_ = false;
    KeyReleasedHandler onKeyReleased_;
    bool dragAnywhere_;
    bool takesInput_ = true;
    std::vector<std::unique_ptr<Label>> labels_;
    LabelPainter painter_;
    // The shape in logical pixels, made anew when the DPI changes; none until given.
    bool shaped_ = false;
    int shapeRight_ = 0, shapeBottom_ = 0, shapeCornerWidth_ = 0, shapeCornerHeight_ = 0;
    int boardColumns_ = 0;
    std::vector<std::uint32_t> boardCells_;
};

// The game window on the Windows API.
#include "shell/win32/game_window.h"

#include <imm.h>
#include <windowsx.h>

#include <algorithm>

#include "shell/fatal.h"
#include "shell/toolkit.h"
#include "shell/win32/dpi_awareness.h"
#include "shell/win32/wide_text.h"

namespace {

constexpr wchar_t kWindowClass[] = L"Ulvreth2048Window";
// Posted after captions change, to tell assistive technology once for all of them.
constexpr UINT kCellsChanged = WM_APP + 1;
int windowsAlive = 0;

void registerWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    if (GetClassInfoExW(instance, kWindowClass, &windowClass)) {
        return;
    }
    windowClass.cbSize = sizeof windowClass;
    // No CS_DBLCLKS: a quick second left press must start a drag too, not arrive as a double click.
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;  // painted whole
    windowClass.lpszClassName = kWindowClass;
    // The executable's icon, where it has one.
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    if (RegisterClassExW(&windowClass) == 0) {
        fatalError("cannot register the window class");
    }
}

int modifiersNow() {
    int modifiers = 0;
    if (GetKeyState(VK_CONTROL) < 0) {
        modifiers |= ModifierCtrl;
    }
    if (GetKeyState(VK_SHIFT) < 0) {
        modifiers |= ModifierShift;
    }
    if (GetKeyState(VK_MENU) < 0) {
        modifiers |= ModifierAlt;
    }
    return modifiers;
}

}  // namespace

GameWindow::GameWindow(HINSTANCE instance, const WindowForm& form, const LogicalRect& place,
                       const DisplayScale& scale, Announcer& announcer, ComOnDemand& com)
    : instance_(instance),
      com_(com),
      scale_(scale),
      announcer_(announcer),
      accessibility_(*this, com),
      onKeyReleased_(form.onKeyReleased),
      dragAnywhere_(form.dragAnywhere) {
    // The form lists the top of the stacking order first.
    for (const ControlForm& control : form.controls) {
        labels_.push_back(std::make_unique<Label>(
            labelFromForm(control.id, std::make_shared<const ControlForm>(control))));
    }
    registerWindowClass(instance, windowProcedure);
    DWORD style = WS_CLIPCHILDREN;
    style |= form.frameless ? WS_POPUP | WS_SYSMENU : WS_OVERLAPPEDWINDOW;
    DWORD extended = WS_EX_APPWINDOW | WS_EX_LAYERED;
    if (form.alwaysOnTop) {
        extended |= WS_EX_TOPMOST;
    }
    const std::wstring title = wideText(form.title);
    handle_ =
        CreateWindowExW(extended, kWindowClass, title.c_str(), style, scale_.toDevice(place.left),
                        scale_.toDevice(place.top), scale_.toDevice(place.width),
                        scale_.toDevice(place.height), nullptr, nullptr, instance, this);
    if (handle_ == nullptr) {
        fatalError("cannot create the window \"" + form.title + "\"");
    }
    ++windowsAlive;
    // Letters and arrows are the game's moves: no input method composes text from them.
    ImmAssociateContextEx(handle_, nullptr, 0);
    // A layered window shows nothing until its opacity is first set.
    SetLayeredWindowAttributes(handle_, 0, 255, LWA_ALPHA);
    // The window may have been made at another DPI than the primary screen's.
    if (const int dpi = windowDpi(handle_); dpi != scale_.dpi()) {
        scale_ = DisplayScale(dpi);
        setGeometry(place);
    }
}

GameWindow::~GameWindow() {
    if (handle_ != nullptr) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
        // Its WM_DESTROY no longer reaches handle(), which counts the others.
        --windowsAlive;
    }
}

int GameWindow::liveWindows() {
    return windowsAlive;
}

LRESULT CALLBACK GameWindow::windowProcedure(HWND handle, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* window = static_cast<GameWindow*>(creation->lpCreateParams);
        window->handle_ = handle;
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<GameWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    }
    if (window == nullptr) {
        return DefWindowProcW(handle, message, wParam, lParam);
    }
    return window->dispatch(handle, message, wParam, lParam);
}

// `window` is the procedure's own handle: handle_ is already cleared for the messages that follow
// WM_DESTROY.
LRESULT GameWindow::dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            keyReleased(wParam);
            // The system's own keys (Alt+F4 among them) still act.
            return message == WM_SYSKEYUP ? DefWindowProcW(window, message, wParam, lParam) : 0;
        case WM_SYSCOMMAND:
            // No menu to enter with Alt or F10.
            if ((wParam & 0xFFF0) == SC_KEYMENU) {
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            if (takesInput_ && dragAnywhere_) {
                ReleaseCapture();
                POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ClientToScreen(handle_, &point);
                SendMessageW(handle_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
            }
            return 0;
        case WM_RBUTTONUP:
            rightButtonReleased(lParam);
            return 0;
        case WM_CONTEXTMENU:
            return 0;
        case WM_GETMINMAXINFO: {
            // Every size down to a pixel is applied as written.
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {1, 1};
            return 0;
        }
        case WM_DPICHANGED:
            dpiChanged(wParam, *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_GETOBJECT:
            // A client of Microsoft Active Accessibility, or UI Automation's proxy of it: the
            // live region is annotated before the answer, with COM brought up.
            if (liveRegion_ != nullptr &&
                static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
                liveRegion_->clientArrived();
            }
            if (const LRESULT answer = accessibility_.onGetObject(wParam, lParam); answer != 0) {
                return answer;
            }
            break;
        case kCellsChanged:
            cellsChangePosted_ = false;
            accessibility_.cellsChanged();
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                announcer_.windowActivated(handle_);
            }
            break;
        case LiveRegion::kWanted:
            if (liveRegion_ == nullptr && handle_ != nullptr) {
                liveRegion_ = std::make_unique<LiveRegion>(instance_, handle_, com_);
            }
            return 0;
        case WM_SETTINGCHANGE:
            if (wParam == SPI_SETSCREENREADER) {
                announcer_.listeningMayHaveChanged();
            }
            break;
        case WM_DESTROY:
            accessibility_.disconnect();
            {
                // A worker may be setting the opacity right now.
                const std::lock_guard<std::mutex> lock(handleMutex_);
                handle_ = nullptr;
            }
            if (--windowsAlive == 0) {
                PostQuitMessage(0);
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void GameWindow::keyReleased(WPARAM key) {
    if (takesInput_ && onKeyReleased_ != nullptr) {
        onKeyReleased_(static_cast<int>(key), modifiersNow());
    }
}

void GameWindow::rightButtonReleased(LPARAM point) {
    if (!takesInput_) {
        return;
    }
    const int x = scale_.toLogical(GET_X_LPARAM(point));
    const int y = scale_.toLogical(GET_Y_LPARAM(point));
    for (const auto& label : labels_) {
        if (label->visible && label->contains(x, y)) {
            // Only the topmost label under the pointer; one without a handler takes it too.
            if (label->form->onRightButtonReleased != nullptr) {
                label->form->onRightButtonReleased();
            }
            return;
        }
    }
}

void GameWindow::paint() {
    PAINTSTRUCT paint;
    HDC target = BeginPaint(handle_, &paint);
    const RECT& dirty = paint.rcPaint;
    const int width = dirty.right - dirty.left;
    const int height = dirty.bottom - dirty.top;
    if (width <= 0 || height <= 0) {
        EndPaint(handle_, &paint);
        return;
    }
    // Drawn off screen and shown at once, so that no label flickers through the one beneath; the
    // buffer covers the dirty area alone, in the window's own coordinates.
    HDC buffer = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
    HGDIOBJ previous = SelectObject(buffer, bitmap);
    SetViewportOrgEx(buffer, -dirty.left, -dirty.top, nullptr);
    FillRect(buffer, &dirty, GetSysColorBrush(COLOR_BTNFACE));
    for (auto label = labels_.rbegin(); label != labels_.rend(); ++label) {
        RECT area = deviceRect(**label, scale_);
        RECT overlap;
        if ((*label)->visible && IntersectRect(&overlap, &area, &dirty)) {
            painter_.paint(buffer, **label, scale_);
        }
    }
    SetViewportOrgEx(buffer, 0, 0, nullptr);
    BitBlt(target, dirty.left, dirty.top, width, height, buffer, 0, 0, SRCCOPY);
    SelectObject(buffer, previous);
    DeleteObject(bitmap);
    DeleteDC(buffer);
    EndPaint(handle_, &paint);
}

LogicalRect GameWindow::geometry() const {
    RECT rect;
    GetWindowRect(handle_, &rect);
    return {scale_.toLogical(rect.left), scale_.toLogical(rect.top),
            scale_.toLogical(rect.right - rect.left), scale_.toLogical(rect.bottom - rect.top)};
}

void GameWindow::setGeometry(const LogicalRect& rect) {
    SetWindowPos(handle_, nullptr, scale_.toDevice(rect.left), scale_.toDevice(rect.top),
                 scale_.toDevice(rect.width), scale_.toDevice(rect.height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (IsWindowVisible(handle_)) {
        UpdateWindow(handle_);
    }
}

void GameWindow::show() {
    ShowWindow(handle_, SW_SHOW);
    SetForegroundWindow(handle_);
    SetFocus(handle_);
    UpdateWindow(handle_);
}

Label* GameWindow::findLabel(std::uint32_t id) {
    for (auto& label : labels_) {
        if (label->id == id) {
            return label.get();
        }
    }
    return nullptr;
}

Label& GameWindow::cloneLabel(const Label& source, std::uint32_t id) {
    auto at = std::find_if(labels_.begin(), labels_.end(),
                           [&](const auto& label) { return label.get() == &source; });
    if (at == labels_.end()) {
        fatalError("no label " + std::to_string(source.id) + " to clone");
    }
    auto copy = std::make_unique<Label>(labelFromForm(id, source.form));
    copy->left = source.left;
    copy->top = source.top;
    copy->width = source.width;
    copy->height = source.height;
    copy->visible = false;
    return **labels_.insert(at + 1, std::move(copy));
}

void GameWindow::invalidate(const Label& label) {
    if (label.visible) {
        const RECT area = deviceRect(label, scale_);
        InvalidateRect(handle_, &area, FALSE);
    }
}

void GameWindow::captionChanged(const Label& label) {
    invalidate(label);
    if (boardDeclared() && !cellsChangePosted_) {
        cellsChangePosted_ = PostMessageW(handle_, kCellsChanged, 0, 0) != 0;
    }
}

void GameWindow::setLabelGeometry(Label& label, const LogicalRect& rect) {
    invalidate(label);
    label.left = rect.left;
    label.top = rect.top;
    label.width = rect.width;
    label.height = rect.height;
    invalidate(label);
}

void GameWindow::setRoundRectShape(int right, int bottom, int cornerWidth, int cornerHeight) {
    shaped_ = true;
    shapeRight_ = right;
    shapeBottom_ = bottom;
    shapeCornerWidth_ = cornerWidth;
    shapeCornerHeight_ = cornerHeight;
    applyShape();
}

void GameWindow::applyShape() {
    // One pixel beyond the covered area stays one device pixel at any scale.
    HRGN region = CreateRoundRectRgn(
        0, 0, scale_.toDevice(shapeRight_ - 1) + 1, scale_.toDevice(shapeBottom_ - 1) + 1,
        scale_.toDevice(shapeCornerWidth_), scale_.toDevice(shapeCornerHeight_));
    // The window owns the region from here on.
    if (region != nullptr && SetWindowRgn(handle_, region, TRUE) == 0) {
        DeleteObject(region);
    }
}

void GameWindow::setOpacity(int alpha) {
    const std::lock_guard<std::mutex> lock(handleMutex_);
    if (handle_ != nullptr) {
        SetLayeredWindowAttributes(handle_, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
    }
}

void GameWindow::dpiChanged(WPARAM dpi, const RECT& suggested) {
    scale_ = DisplayScale(HIWORD(dpi));
    painter_.forgetFonts();
    SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (shaped_) {
        applyShape();
    }
    InvalidateRect(handle_, nullptr, FALSE);
}

void GameWindow::declareBoard(int columns, std::vector<std::uint32_t> cells) {
    boardColumns_ = columns;
    boardCells_ = std::move(cells);
    accessibility_.cellsChanged();
}

const Label* GameWindow::cellLabel(int index) const {
    if (index < 0 || index >= cellCount()) {
        fatalError("no cell " + std::to_string(index) + " on the board");
    }
    for (const auto& label : labels_) {
        if (label->id == boardCells_[static_cast<std::size_t>(index)]) {
            return label.get();
        }
    }
    fatalError("no label for cell " + std::to_string(index));
}

std::wstring GameWindow::boardName() const {
    return wideText(toolkit().phrase(Phrase::BoardName, {}));
}

std::wstring GameWindow::cellName(int index) const {
    const Label* label = cellLabel(index);
    return label->caption.empty() ? wideText(toolkit().phrase(Phrase::Empty, {})) : label->caption;
}

RECT GameWindow::cellScreenRect(int index) const {
    RECT area = deviceRect(*cellLabel(index), scale_);
    MapWindowPoints(handle_, nullptr, reinterpret_cast<POINT*>(&area), 2);
    return area;
}

std::string GameWindow::phrase(Phrase phrase, const std::vector<std::string>& arguments) const {
    return toolkit().phrase(phrase, arguments);
}

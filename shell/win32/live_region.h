// Where a window's announcements are read: a Win32 live region, as Microsoft documents it. A child
// STATIC control of the window (SS_NOPREFIX), visible but 1 x 1 device pixel at the client
// origin, which the window's rounded shape cuts away; it paints nothing, and its empty window
// region lets the window paint there. A plain STATIC takes no input (its hit test is transparent)
// and never the focus. Its accessible name is its text. Each announcement becomes
// its text, then EVENT_OBJECT_LIVEREGIONCHANGED on it, which NVDA and JAWS read through Microsoft
// Active Accessibility and Narrator through UI Automation's proxy of it, there marked LiveSetting
// Assertive by Dynamic Annotation. The annotation, and COM with it, is set up the first time a
// client asks for the window's client object or for any object of the live region, never before.
// The window itself never answers UI Automation.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <string>

#include "shell/win32/com_on_demand.h"

class LiveRegion {
public:
    // Asks a window, by SendMessage, for its live region, which a window makes only when there is
    // something for a screen reader to hear: a control costs every player memory.
    static constexpr UINT kWanted = WM_APP + 2;

    // Creates the live region's control in `parent`; it goes with its parent, or with this.
    LiveRegion(HINSTANCE instance, HWND parent, ComOnDemand& com);
    ~LiveRegion();
    LiveRegion(const LiveRegion&) = delete;
    LiveRegion& operator=(const LiveRegion&) = delete;

    // The control; null once it is gone.
    HWND handle() const { return handle_; }
    // The live region of a window, or null where it has none (any more).
    static LiveRegion* of(HWND parent);

    // Writes the text and raises the event for it.
    void announce(const std::wstring& text);
    // A client of assistive technology asks for the window's client object or for an object of
    // the live region (WM_GETOBJECT): COM comes up and the system's annotation service is asked,
    // once, to mark the live region Assertive. The answer of that service, E_PENDING until asked.
    HRESULT clientArrived();
    // Marks the live region Assertive through `services`, which it holds, where they take it,
    // until it goes, when they clear it again. Their answer.
    HRESULT annotate(IAccPropServices& services);

private:
    static LRESULT CALLBACK procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    // The control goes (WM_NCDESTROY): the annotation is cleared.
    void gone();

    HWND handle_ = nullptr;
    WNDPROC staticProcedure_ = nullptr;
    ComOnDemand& com_;
    HRESULT annotation_ = E_PENDING;
    // The services holding the annotation, to clear it; held while they do.
    IAccPropServices* services_ = nullptr;
};

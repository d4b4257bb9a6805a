// The board window's side of Microsoft Active Accessibility: answers WM_GETOBJECT for the client
// object with the board's table, raises a WinEvent for each cell whose name changes, and cuts
// every object handed out when the window goes. Lives on the window's thread, on which it brings
// COM up at the first WM_GETOBJECT, for clients in other processes to reach the objects.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "shell/win32/board_connection.h"
#include "shell/win32/board_source.h"
#include "shell/win32/com_on_demand.h"

class BoardAccessibility {
public:
    BoardAccessibility(const BoardSource& source, ComOnDemand& com);
    ~BoardAccessibility();
    BoardAccessibility(const BoardAccessibility&) = delete;
    BoardAccessibility& operator=(const BoardAccessibility&) = delete;

    // The answer to WM_GETOBJECT for the client object; 0 for any other object, which the
    // window passes on to DefWindowProcW, and where COM cannot come up.
    LRESULT onGetObject(WPARAM flags, LPARAM objectId);
    // After the board's declaration and after captions change: EVENT_OBJECT_NAMECHANGE for each
    // cell whose name differs from the last call's, or EVENT_OBJECT_REORDER for the table where
    // the cells themselves changed (the first call after the declaration).
    void cellsChanged();
    // The window goes (WM_DESTROY): from now on every object handed out answers
    // CO_E_OBJNOTCONNECTED, and WM_GETOBJECT is no longer answered. Also done on destruction.
    void disconnect();

private:
    const BoardSource& source_;
    ComOnDemand& com_;
    BoardConnection* connection_;
    // The table, made on the first WM_GETOBJECT and handed out at each.
    IAccessible* table_ = nullptr;
    // The cells' names as last told.
    std::vector<std::wstring> names_;
};

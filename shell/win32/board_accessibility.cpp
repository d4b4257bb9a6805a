// The board window's side of Microsoft Active Accessibility.
#include "shell/win32/board_accessibility.h"

#include <utility>

#include "shell/fatal.h"
#include "shell/win32/accessibility_library.h"
#include "shell/win32/accessible_board_object.h"
#include "shell/win32/board_tree.h"

BoardAccessibility::BoardAccessibility(const BoardSource& source, ComOnDemand& com)
    : source_(source), com_(com), connection_(newOrFatal<BoardConnection>(source)) {}

BoardAccessibility::~BoardAccessibility() {
    disconnect();
}

LRESULT BoardAccessibility::onGetObject(WPARAM flags, LPARAM objectId) {
    // The id arrives as a 32-bit value, sign-extended or not.
    if (static_cast<DWORD>(objectId) != static_cast<DWORD>(OBJID_CLIENT) ||
        connection_ == nullptr || !com_.ensure()) {
        return 0;
    }
    if (table_ == nullptr) {
        table_ = newOrFatal<AccessibleBoardObject>(*connection_, BoardPlace{});
    }
    return lresultFromObject(__uuidof(IAccessible), flags, table_);
}

void BoardAccessibility::cellsChanged() {
    if (connection_ == nullptr) {
        return;
    }
    const HWND window = source_.window();
    const int count = source_.cellCount();
    if (static_cast<int>(names_.size()) != count) {
        names_.clear();
        for (int cell = 0; cell < count; ++cell) {
            names_.push_back(source_.cellName(cell));
        }
        NotifyWinEvent(EVENT_OBJECT_REORDER, window, OBJID_CLIENT, CHILDID_SELF);
        return;
    }
    for (int cell = 0; cell < count; ++cell) {
        std::wstring name = source_.cellName(cell);
        if (name != names_[static_cast<std::size_t>(cell)]) {
            names_[static_cast<std::size_t>(cell)] = std::move(name);
            NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT,
                           BoardTree::cellChildId(cell));
        }
    }
}

void BoardAccessibility::disconnect() {
    if (connection_ == nullptr) {
        return;
    }
    connection_->cut();
    if (table_ != nullptr) {
        // Clients in other processes hold the table through COM's stubs: they let go of it now.
        CoDisconnectObject(table_, 0);
        table_->Release();
        table_ = nullptr;
    }
    connection_->release();
    connection_ = nullptr;
}

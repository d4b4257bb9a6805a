// The board as a tree of places for Microsoft Active Accessibility.
#include "shell/win32/board_tree.h"

#include <oleacc.h>

#include "shell/fatal.h"
#include "shell/win32/wide_text.h"

int BoardTree::rowCount() const {
    const int count = source_.cellCount();
    if (count == 0) {
        return 0;
    }
    if (columns() <= 0 || count % columns() != 0) {
        fatalError("the board's cells make no grid");
    }
    return count / columns();
}

bool BoardTree::has(BoardPlace place) const {
    switch (place.kind) {
        case BoardPlace::Kind::Table:
            return true;
        case BoardPlace::Kind::Row:
            return place.index >= 0 && place.index < rowCount();
        case BoardPlace::Kind::Cell:
            break;
    }
    return place.index >= 0 && place.index < source_.cellCount();
}

long BoardTree::role(BoardPlace place) const {
    switch (place.kind) {
        case BoardPlace::Kind::Table:
            return ROLE_SYSTEM_TABLE;
        case BoardPlace::Kind::Row:
            return ROLE_SYSTEM_ROW;
        case BoardPlace::Kind::Cell:
            break;
    }
    return ROLE_SYSTEM_CELL;
}

long BoardTree::state(BoardPlace place) const {
    if (place.kind != BoardPlace::Kind::Table) {
        return STATE_SYSTEM_READONLY;
    }
    const long focused = GetFocus() == source_.window() ? STATE_SYSTEM_FOCUSED : 0;
    return STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE | focused;
}

std::wstring BoardTree::name(BoardPlace place) const {
    switch (place.kind) {
        case BoardPlace::Kind::Table:
            return source_.boardName();
        case BoardPlace::Kind::Row:
            return {};
        case BoardPlace::Kind::Cell:
            break;
    }
    return source_.cellName(place.index);
}

std::wstring BoardTree::description(BoardPlace place) const {
    if (place.kind != BoardPlace::Kind::Cell) {
        return {};
    }
    const std::string row = std::to_string(place.index / columns() + 1);
    const std::string column = std::to_string(place.index % columns() + 1);
    return wideText(source_.phrase(Phrase::TileAtPlace,
                                   {utf8Text(source_.cellName(place.index)), row, column}));
}

RECT BoardTree::location(BoardPlace place) const {
    RECT rect{};
    switch (place.kind) {
        case BoardPlace::Kind::Table:
            GetClientRect(source_.window(), &rect);
            MapWindowPoints(source_.window(), HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
            return rect;
        case BoardPlace::Kind::Row:
            for (int column = 0; column < columns(); ++column) {
                const RECT cellRect = source_.cellScreenRect(place.index * columns() + column);
                UnionRect(&rect, &rect, &cellRect);
            }
            return rect;
        case BoardPlace::Kind::Cell:
            break;
    }
    return source_.cellScreenRect(place.index);
}

int BoardTree::childCount(BoardPlace place) const {
    switch (place.kind) {
        case BoardPlace::Kind::Table:
            return rowCount();
        case BoardPlace::Kind::Row:
            return columns();
        case BoardPlace::Kind::Cell:
            break;
    }
    return 0;
}

std::optional<BoardPlace> BoardTree::child(BoardPlace place, long childId) const {
    if (place.kind == BoardPlace::Kind::Table && childId < 0) {
        const long cell = -1 - childId;
        if (cell < source_.cellCount()) {
            return BoardPlace{BoardPlace::Kind::Cell, static_cast<int>(cell)};
        }
        return std::nullopt;
    }
    if (childId < 1 || childId > childCount(place)) {
        return std::nullopt;
    }
    const int index = static_cast<int>(childId) - 1;
    if (place.kind == BoardPlace::Kind::Table) {
        return row(index);
    }
    return cell(place.index, index);
}

std::optional<BoardPlace> BoardTree::parent(BoardPlace place) const {
    switch (place.kind) {
        case BoardPlace::Kind::Table:
            return std::nullopt;
        case BoardPlace::Kind::Row:
            return BoardPlace{};
        case BoardPlace::Kind::Cell:
            break;
    }
    return row(place.index / columns());
}

std::optional<BoardPlace> BoardTree::navigate(BoardPlace place, long direction) const {
    if (direction == NAVDIR_FIRSTCHILD) {
        return child(place, 1);
    }
    if (direction == NAVDIR_LASTCHILD) {
        return child(place, childCount(place));
    }
    if (place.kind == BoardPlace::Kind::Row) {
        if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) {
            return row(place.index + 1);
        }
        if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) {
            return row(place.index - 1);
        }
    }
    if (place.kind == BoardPlace::Kind::Cell) {
        const int rowIndex = place.index / columns();
        const int column = place.index % columns();
        switch (direction) {
            case NAVDIR_NEXT:
            case NAVDIR_RIGHT:
                return cell(rowIndex, column + 1);
            case NAVDIR_PREVIOUS:
            case NAVDIR_LEFT:
                return cell(rowIndex, column - 1);
            case NAVDIR_UP:
                return cell(rowIndex - 1, column);
            case NAVDIR_DOWN:
                return cell(rowIndex + 1, column);
            default:
                break;
        }
    }
    return std::nullopt;
}

std::optional<BoardPlace> BoardTree::hit(BoardPlace place, POINT point) const {
    const RECT rect = location(place);
    if (!PtInRect(&rect, point)) {
        return std::nullopt;
    }
    for (long childId = 1; childId <= childCount(place); ++childId) {
        if (const std::optional<BoardPlace> found = hit(*child(place, childId), point)) {
            return found;
        }
    }
    return place;
}

std::optional<BoardPlace> BoardTree::row(int index) const {
    if (index < 0 || index >= rowCount()) {
        return std::nullopt;
    }
    return BoardPlace{BoardPlace::Kind::Row, index};
}

std::optional<BoardPlace> BoardTree::cell(int rowIndex, int column) const {
    if (rowIndex < 0 || rowIndex >= rowCount() || column < 0 || column >= columns()) {
        return std::nullopt;
    }
    return BoardPlace{BoardPlace::Kind::Cell, rowIndex * columns() + column};
}

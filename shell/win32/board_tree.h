// The board as a tree of places for Microsoft Active Accessibility: a table (the window's client
// object) of rows top first, each of cells left to right. Says what each place is, where it shows
// and how places reach one another; the accessible objects only wrap places.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "shell/win32/board_source.h"

struct BoardPlace {
    enum class Kind { Table, Row, Cell };
    Kind kind = Kind::Table;
    // The row's (from 0 at the top) or the cell's (in board order); 0 for the table.
    int index = 0;

    bool operator==(const BoardPlace&) const = default;
};

class BoardTree {
public:
    explicit BoardTree(const BoardSource& source) : source_(source) {}

    int rowCount() const;
    // Whether the board has the place now.
    bool has(BoardPlace place) const;

    long role(BoardPlace place) const;
    // STATE_SYSTEM_ flags: every place is read-only; the table takes the window's focus.
    long state(BoardPlace place) const;
    // Empty for a row, which has no name.
    std::wstring name(BoardPlace place) const;
    // A cell's name at its row and column, counted from 1 at the top left, in the running
    // language's words for a tile's place; empty for the table and a row.
    std::wstring description(BoardPlace place) const;
    // On the screen, in device pixels: the table fills the window's client area, a row spans its
    // cells.
    RECT location(BoardPlace place) const;

    int childCount(BoardPlace place) const;
    // The child a place knows by a child id: its children count from 1, and the table also knows
    // every cell by cellChildId, the id events name cells by.
    std::optional<BoardPlace> child(BoardPlace place, long childId) const;
    std::optional<BoardPlace> parent(BoardPlace place) const;
    // The place a NAVDIR_ direction leads to: siblings for next and previous, neighbours on the
    // grid for up, down, left and right, and the first or last child.
    std::optional<BoardPlace> navigate(BoardPlace place, long direction) const;
    // The deepest place under a point on the screen within the place, if the point is in it.
    std::optional<BoardPlace> hit(BoardPlace place, POINT point) const;

    static long cellChildId(int cell) { return -1 - cell; }

private:
    int columns() const { return source_.columns(); }
    std::optional<BoardPlace> row(int index) const;
    std::optional<BoardPlace> cell(int rowIndex, int column) const;

    const BoardSource& source_;
};

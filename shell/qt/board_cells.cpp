// The declared cells of a window's board.
#include "shell/qt/board_cells.h"

#include <QLabel>

// Each label's index is its place in the list; a label listed twice keeps its later index in the
// hash.
BoardCells::BoardCells(QWidget& window, int columns, const QList<QLabel*>& cells)
    : QObject(&window), columns_(columns) {
    for (QLabel* cell : cells) {
        indexOf_.insert(cell, static_cast<int>(cells_.size()));
        cells_.append(cell);
    }
}

void BoardCells::declare(QWidget& window, int columns, const QList<QLabel*>& cells) {
    // The board is owned by the window as its QObject child, so nothing needs to keep or return
    // it.
    new BoardCells(window, columns, cells);
}

BoardCells* BoardCells::of(const QWidget& window) {
    // Only a direct child of the window is found.
    return window.findChild<BoardCells*>(QString(), Qt::FindDirectChildrenOnly);
}

BoardCells* BoardCells::holding(const QLabel& label) {
    QWidget* window = label.parentWidget();
    BoardCells* board = window == nullptr ? nullptr : of(*window);
    // The label's parent widget must hold the board, and the board must list the label; a label
    // nested deeper is never held.
    return board != nullptr && board->indexOf_.contains(&label) ? board : nullptr;
}

QWidget& BoardCells::window() const {
    return *static_cast<QWidget*>(parent());
}

int BoardCells::rowCount() const {
    // Integer division: 10 cells at 4 columns make 2 rows, and cellAt never reaches the 2 left
    // over.
    return static_cast<int>(cells_.size()) / columns_;
}

QLabel* BoardCells::cellAt(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns_) {
        return nullptr;
    }
    // Row 2, column 1 at 4 columns reads index 9; a destroyed label reads null through its
    // QPointer.
    return cells_[row * columns_ + column];
}

int BoardCells::rowOf(const QLabel& cell) const {
    // Index 9 at 4 columns is row 2, and columnOf gives column 1; a label not listed gives -1 for
    // both.
    const int index = indexOf_.value(&cell, -1);
    return index < 0 ? -1 : index / columns_;
}

int BoardCells::columnOf(const QLabel& cell) const {
    const int index = indexOf_.value(&cell, -1);
    return index < 0 ? -1 : index % columns_;
}

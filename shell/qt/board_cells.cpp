// The cells of a window's board.
#include "shell/qt/board_cells.h"

#include <QLabel>
#include <algorithm>

BoardCells::BoardCells(QWidget& window) : QObject(&window) {}

void BoardCells::add(QLabel& clone) {
    QWidget* window = clone.parentWidget();
    if (window == nullptr) {
        return;
    }
    BoardCells* board = of(*window);
    if (board == nullptr) {
        board = new BoardCells(*window);
    }
    board->cells_.append(&clone);
}

BoardCells* BoardCells::of(const QWidget& window) {
    return window.findChild<BoardCells*>(QString(), Qt::FindDirectChildrenOnly);
}

BoardCells* BoardCells::holding(const QLabel& label) {
    QWidget* window = label.parentWidget();
    BoardCells* board = window == nullptr ? nullptr : of(*window);
    return board != nullptr && board->cells_.contains(&label) ? board : nullptr;
}

QWidget& BoardCells::window() const {
    return *static_cast<QWidget*>(parent());
}

bool BoardCells::isShownCell(const QLabel& label) const {
    return !label.isHidden() && cells_.contains(&label);
}

QList<int> BoardCells::shownPlaces(int (QWidget::*coordinate)() const) const {
    QList<int> values;
    for (const QPointer<QLabel>& cell : cells_) {
        if (cell != nullptr && !cell->isHidden()) {
            values.append(((*cell).*coordinate)());
        }
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

QList<int> BoardCells::lefts() const {
    return shownPlaces(&QWidget::x);
}

QList<int> BoardCells::tops() const {
    return shownPlaces(&QWidget::y);
}

int BoardCells::rowCount() const {
    return static_cast<int>(tops().size());
}

int BoardCells::columnCount() const {
    return static_cast<int>(lefts().size());
}

QLabel* BoardCells::cellAt(int row, int column) const {
    const QList<int> rowTops = tops();
    const QList<int> columnLefts = lefts();
    if (row < 0 || row >= rowTops.size() || column < 0 || column >= columnLefts.size()) {
        return nullptr;
    }
    for (const QPointer<QLabel>& cell : cells_) {
        if (cell != nullptr && !cell->isHidden() && cell->y() == rowTops[row] &&
            cell->x() == columnLefts[column]) {
            return cell;
        }
    }
    return nullptr;
}

int BoardCells::rowOf(const QLabel& cell) const {
    return isShownCell(cell) ? static_cast<int>(tops().indexOf(cell.y())) : -1;
}

int BoardCells::columnOf(const QLabel& cell) const {
    return isShownCell(cell) ? static_cast<int>(lefts().indexOf(cell.x())) : -1;
}

// A game window to assistive technology.
#include "shell/qt/accessible_board_window.h"

#include "shell/qt/board_cells.h"

AccessibleBoardWindow::AccessibleBoardWindow(QWidget* window)
    : QAccessibleWidget(window, QAccessible::Window) {}

QAccessibleInterface* AccessibleBoardWindow::board() const {
    BoardCells* cells = BoardCells::of(*widget());
    return cells == nullptr ? nullptr : QAccessible::queryAccessibleInterface(cells);
}

QAccessibleInterface* AccessibleBoardWindow::childAt(int x, int y) const {
    QAccessibleInterface* table = board();
    return table != nullptr && table->rect().contains(x, y) ? table : nullptr;
}

QAccessibleInterface* AccessibleBoardWindow::child(int index) const {
    return index == 0 ? board() : nullptr;
}

int AccessibleBoardWindow::childCount() const {
    return board() != nullptr ? 1 : 0;
}

int AccessibleBoardWindow::indexOfChild(const QAccessibleInterface* child) const {
    const QAccessibleInterface* table = board();
    return child != nullptr && child == table ? 0 : -1;
}

// One cell of a board to assistive technology.
#include "shell/qt/accessible_tile_cell.h"

#include <QLabel>

#include "shell/qt/board_cells.h"

AccessibleTileCell::AccessibleTileCell(QLabel* cell) : QAccessibleWidget(cell, QAccessible::Cell) {}

const QLabel& AccessibleTileCell::label() const {
    return *static_cast<const QLabel*>(widget());
}

QString AccessibleTileCell::emptyName() {
    return QStringLiteral("empty");
}

QAccessibleInterface* AccessibleTileCell::parent() const {
    BoardCells* board = BoardCells::holding(label());
    return board == nullptr ? nullptr : QAccessible::queryAccessibleInterface(board);
}

QString AccessibleTileCell::text(QAccessible::Text t) const {
    if (t != QAccessible::Name) {
        return {};
    }
    const QString caption = label().text();
    return caption.isEmpty() ? emptyName() : caption;
}

void* AccessibleTileCell::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableCellInterface) {
        return static_cast<QAccessibleTableCellInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

bool AccessibleTileCell::isSelected() const {
    return false;
}

QList<QAccessibleInterface*> AccessibleTileCell::columnHeaderCells() const {
    return {};
}

QList<QAccessibleInterface*> AccessibleTileCell::rowHeaderCells() const {
    return {};
}

int AccessibleTileCell::columnIndex() const {
    BoardCells* board = BoardCells::holding(label());
    return board == nullptr ? -1 : board->columnOf(label());
}

int AccessibleTileCell::rowIndex() const {
    BoardCells* board = BoardCells::holding(label());
    return board == nullptr ? -1 : board->rowOf(label());
}

int AccessibleTileCell::columnExtent() const {
    return 1;
}

int AccessibleTileCell::rowExtent() const {
    return 1;
}

QAccessibleInterface* AccessibleTileCell::table() const {
    return parent();
}

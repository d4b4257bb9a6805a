// A label, and a board's cell, to assistive technology.
#include "shell/qt/accessible_tile_cell.h"

#include <QLabel>

#include "shell/qt/board_cells.h"
#include "shell/qt/translation.h"

// Starts with the static-text role; role() decides at each question whether the label is a cell.
AccessibleTileCell::AccessibleTileCell(QLabel* cell)
    : QAccessibleWidget(cell, QAccessible::StaticText) {}

const QLabel& AccessibleTileCell::label() const {
    return *static_cast<const QLabel*>(widget());
}

QString AccessibleTileCell::emptyName() {
    return QString::fromStdString(translatedPhrase(Phrase::Empty));
}

BoardCells* AccessibleTileCell::board() const {
    // Found through the label's parent widget, and only where that widget's board declared this
    // very label.
    return BoardCells::holding(label());
}

QAccessibleInterface* AccessibleTileCell::parent() const {
    BoardCells* cells = board();
    // A declared cell reports the board's table as its parent, so it sits inside the table; any
    // other label keeps the widget's own parent.
    return cells == nullptr ? QAccessibleWidget::parent()
                            : QAccessible::queryAccessibleInterface(cells);
}

QAccessible::Role AccessibleTileCell::role() const {
    return board() == nullptr ? QAccessible::StaticText : QAccessible::Cell;
}

QString AccessibleTileCell::text(QAccessible::Text t) const {
    if (t != QAccessible::Name) {
        return {};
    }
    const QString caption = label().text();
    // A cell with an empty caption is named by the translated Empty phrase, so a blank tile still
    // has a name; a label outside the board keeps its empty caption as its name.
    return caption.isEmpty() && board() != nullptr ? emptyName() : caption;
}

void* AccessibleTileCell::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableCellInterface) {
        // The table-cell interface is offered only to declared cells; every other type goes to
        // QAccessibleWidget.
        return board() == nullptr ? nullptr : static_cast<QAccessibleTableCellInterface*>(this);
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
    BoardCells* cells = board();
    // Both indexes come from the board's declared order, and are -1 outside a board.
    return cells == nullptr ? -1 : cells->columnOf(label());
}

int AccessibleTileCell::rowIndex() const {
    BoardCells* cells = board();
    return cells == nullptr ? -1 : cells->rowOf(label());
}

// Each cell spans one row and one column.
int AccessibleTileCell::columnExtent() const {
    return 1;
}

int AccessibleTileCell::rowExtent() const {
    return 1;
}

QAccessibleInterface* AccessibleTileCell::table() const {
    // For a declared cell the parent is the board's table.
    return parent();
}

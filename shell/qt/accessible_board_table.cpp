// A window's board to assistive technology.
#include "shell/qt/accessible_board_table.h"

#include <QLabel>
#include <QWidget>

#include "shell/qt/board_cells.h"
#include "shell/qt/translation.h"

// The board is held through a QPointer, so once the board is destroyed cells_ reads null and the
// table answers as empty and invisible.
AccessibleBoardTable::AccessibleBoardTable(BoardCells* cells) : cells_(cells) {}

// Valid only while the board lives.
bool AccessibleBoardTable::isValid() const {
    return cells_ != nullptr;
}

QObject* AccessibleBoardTable::object() const {
    return cells_;
}

QWindow* AccessibleBoardTable::window() const {
    return cells_ == nullptr ? nullptr : cells_->window().windowHandle();
}

// Returns the first cell, in row order, whose rectangle holds the point, or null where none does.
QAccessibleInterface* AccessibleBoardTable::childAt(int x, int y) const {
    const int cells = childCount();
    for (int index = 0; index < cells; ++index) {
        QAccessibleInterface* cell = child(index);
        if (cell != nullptr && cell->rect().contains(x, y)) {
            return cell;
        }
    }
    return nullptr;
}

QAccessibleInterface* AccessibleBoardTable::parent() const {
    // The parent is the window's interface, which Qt makes through the installed factory.
    return cells_ == nullptr ? nullptr : QAccessible::queryAccessibleInterface(&cells_->window());
}

// Children are numbered row by row: with 4 columns, index 6 is row 1, column 2. A zero column
// count guards the division and gives null.
QAccessibleInterface* AccessibleBoardTable::child(int index) const {
    const int columns = columnCount();
    return columns == 0 || index < 0 ? nullptr : cellAt(index / columns, index % columns);
}

int AccessibleBoardTable::childCount() const {
    return rowCount() * columnCount();
}

// The inverse of child(): a child whose object is not a QLabel, or a label the board did not
// declare, gets -1; row 1, column 2 at 4 columns gives 6.
int AccessibleBoardTable::indexOfChild(const QAccessibleInterface* child) const {
    const auto* label = child == nullptr ? nullptr : qobject_cast<const QLabel*>(child->object());
    if (cells_ == nullptr || label == nullptr) {
        return -1;
    }
    const int row = cells_->rowOf(*label);
    const int column = cells_->columnOf(*label);
    return row < 0 || column < 0 ? -1 : row * columnCount() + column;
}

QString AccessibleBoardTable::text(QAccessible::Text t) const {
    // The name is the translated BoardName phrase, looked up at each question.
    return t == QAccessible::Name ? QString::fromStdString(translatedPhrase(Phrase::BoardName))
                                  : QString();
}

// Names cannot be set from outside; writes are dropped.
void AccessibleBoardTable::setText(QAccessible::Text, const QString&) {}

// The table's area is the union of its cells' rectangles; with no cells it is an empty QRect.
QRect AccessibleBoardTable::rect() const {
    QRect area;
    const int cells = childCount();
    for (int index = 0; index < cells; ++index) {
        if (QAccessibleInterface* cell = child(index)) {
            area |= cell->rect();
        }
    }
    return area;
}

QAccessible::Role AccessibleBoardTable::role() const {
    return QAccessible::Table;
}

QAccessible::State AccessibleBoardTable::state() const {
    QAccessible::State state;
    state.readOnly = true;
    // The table counts as invisible once its board is gone or while its window is hidden.
    state.invisible = cells_ == nullptr || !cells_->window().isVisible();
    return state;
}

void* AccessibleBoardTable::interface_cast(QAccessible::InterfaceType type) {
    // Only the table interface is offered; every other interface type gets null.
    return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                               : nullptr;
}

QAccessibleInterface* AccessibleBoardTable::caption() const {
    return nullptr;
}

QAccessibleInterface* AccessibleBoardTable::summary() const {
    return nullptr;
}

QAccessibleInterface* AccessibleBoardTable::cellAt(int row, int column) const {
    QLabel* cell = cells_ == nullptr ? nullptr : cells_->cellAt(row, column);
    return cell == nullptr ? nullptr : QAccessible::queryAccessibleInterface(cell);
}

// Nothing can be selected, so each selection query answers empty, zero or false and each selection
// request fails.
int AccessibleBoardTable::selectedCellCount() const {
    return 0;
}

QList<QAccessibleInterface*> AccessibleBoardTable::selectedCells() const {
    return {};
}

QString AccessibleBoardTable::columnDescription(int) const {
    return {};
}

QString AccessibleBoardTable::rowDescription(int) const {
    return {};
}

int AccessibleBoardTable::selectedColumnCount() const {
    return 0;
}

int AccessibleBoardTable::selectedRowCount() const {
    return 0;
}

int AccessibleBoardTable::columnCount() const {
    return cells_ == nullptr ? 0 : cells_->columnCount();
}

int AccessibleBoardTable::rowCount() const {
    return cells_ == nullptr ? 0 : cells_->rowCount();
}

QList<int> AccessibleBoardTable::selectedColumns() const {
    return {};
}

QList<int> AccessibleBoardTable::selectedRows() const {
    return {};
}

bool AccessibleBoardTable::isColumnSelected(int) const {
    return false;
}

bool AccessibleBoardTable::isRowSelected(int) const {
    return false;
}

bool AccessibleBoardTable::selectRow(int) {
    return false;
}

bool AccessibleBoardTable::selectColumn(int) {
    return false;
}

bool AccessibleBoardTable::unselectRow(int) {
    return false;
}

bool AccessibleBoardTable::unselectColumn(int) {
    return false;
}

// The table keeps no state of its own to update: it reads the board at each question.
void AccessibleBoardTable::modelChange(QAccessibleTableModelChangeEvent*) {}

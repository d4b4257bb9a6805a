// A window's label to assistive technology. Once declared a cell of the window's board, it is that
// cell: named by its tile's caption, or "empty", with its row and column in the board's table;
// until then, and for a label never declared, a plain text outside the board. Qt may make the
// interface as soon as the label's first caption is written, before any declaration, so the
// label's part is decided at each question, not when the interface is made. A changed caption is
// reported by QLabel::setText itself, as a change of this interface's name.
#pragma once

#include <QAccessibleWidget>

class BoardCells;
class QLabel;

class AccessibleTileCell : public QAccessibleWidget, public QAccessibleTableCellInterface {
public:
    explicit AccessibleTileCell(QLabel* cell);

    // QAccessibleInterface
    QAccessibleInterface* parent() const override;
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableCellInterface
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface* table() const override;

    // The name of a cell with no caption.
    static QString emptyName();

private:
    const QLabel& label() const;
    // The board that declared the label a cell, or null.
    BoardCells* board() const;
};

// One cell of a board to assistive technology: named by its tile's caption, or "empty", with its
// row and column in the board's table. A changed caption is reported by QLabel::setText itself,
// as a change of this cell's name, and only while assistive technology listens.
#pragma once

#include <QAccessibleWidget>

class QLabel;

class AccessibleTileCell : public QAccessibleWidget, public QAccessibleTableCellInterface {
public:
    explicit AccessibleTileCell(QLabel* cell);

    // QAccessibleInterface
    QAccessibleInterface* parent() const override;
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
};

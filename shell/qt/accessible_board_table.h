// A window's board to assistive technology: a table named "Board" of its declared cells in rows
// and columns, top row first, each left to right. Nothing in it can be selected.
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class BoardCells;

// One object serves as both the general interface and the table interface, and interface_cast
// hands out the table part. It derives from QAccessibleInterface directly rather than from a
// widget interface, so it answers object(), window() and isValid() itself.
class AccessibleBoardTable : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    explicit AccessibleBoardTable(BoardCells* cells);

    // QAccessibleInterface
    bool isValid() const override;
    // The board object, or null once the board is destroyed.
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    // The index is row times columns plus column; an index outside the board gives null.
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    // Hands out the table part for TableInterface and null otherwise.
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    // Cell interfaces come from queryAccessibleInterface, so a label's interface is the one Qt
    // keeps for it.
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    // Both counts read the board at each call, and are 0 without a board.
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    // A QPointer reads null after the board is destroyed, and each method that reads the board
    // checks that first.
    QPointer<BoardCells> cells_;
};

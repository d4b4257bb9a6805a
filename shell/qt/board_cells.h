// A window's board as the program declared it: which label shows the cell at each row and column.
// Only declared labels are cells; the board lives as long as its window.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QLabel;

class BoardCells : public QObject {
    Q_OBJECT

public:
    // Makes the window's board of `cells`, `columns` to a row, rows top first and each left to
    // right; each one of the window's labels, each once.
    static void declare(QWidget& window, int columns, const QList<QLabel*>& cells);
    // The board of a window, or null where none was declared.
    static BoardCells* of(const QWidget& window);
    // The board that holds a label, or null.
    static BoardCells* holding(const QLabel& label);

    QWidget& window() const;
    int rowCount() const;
    int columnCount() const { return columns_; }
    // The cell in a row and column (from 0), or null outside the board.
    QLabel* cellAt(int row, int column) const;
    // A cell's row and column; -1 for a label that is not one.
    int rowOf(const QLabel& cell) const;
    int columnOf(const QLabel& cell) const;

private:
    BoardCells(QWidget& window, int columns, const QList<QLabel*>& cells);

    int columns_;
    QList<QPointer<QLabel>> cells_;
    QHash<const QLabel*, int> indexOf_;
};

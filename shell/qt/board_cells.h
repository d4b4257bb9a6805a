// The cells of a window's board: the labels cloned from a template on that window, placed in rows
// and columns by where they stand. Only what the player sees counts: a hidden clone has no place,
// and the rows and columns are the distinct tops and lefts of the shown ones, in screen order.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QLabel;

class BoardCells : public QObject {
    Q_OBJECT

public:
    // Adds a clone to its window's board, which is made on the first one. Call it before the
    // clone's first caption, so that the clone is never taken for a plain label.
    static void add(QLabel& clone);
    // The board of a window, or null where no clone was made.
    static BoardCells* of(const QWidget& window);
    // The board that holds a label, or null.
    static BoardCells* holding(const QLabel& label);

    QWidget& window() const;
    int rowCount() const;
    int columnCount() const;
    // The shown cell in a row and column, or null.
    QLabel* cellAt(int row, int column) const;
    // A shown cell's row and column; -1 for a label that is not one.
    int rowOf(const QLabel& cell) const;
    int columnOf(const QLabel& cell) const;

private:
    explicit BoardCells(QWidget& window);

    // The distinct lefts or tops of the shown cells, in screen order.
    QList<int> shownPlaces(int (QWidget::*coordinate)() const) const;
    QList<int> lefts() const;
    QList<int> tops() const;
    bool isShownCell(const QLabel& label) const;

    QList<QPointer<QLabel>> cells_;
};

// A game window to assistive technology: a frame named by its title and described by its form's
// description handler, whose children are its board as a table and, once something was
// announced, its announcement. The window's other labels, the hidden template and the backdrop,
// are not shown.
#pragma once

#include <QAccessibleWidget>
#include <QList>

class GameWindow;

class AccessibleBoardWindow : public QAccessibleWidget {
public:
    explicit AccessibleBoardWindow(GameWindow* window);

    QString text(QAccessible::Text t) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    // The board first, then the announcement; either may be missing.
    QList<QAccessibleInterface*> children() const;
};

// A game window to assistive technology: a frame named by its title whose one child is its board
// as a table. The window's other labels, the hidden template and the backdrop, are not shown.
#pragma once

#include <QAccessibleWidget>

class AccessibleBoardWindow : public QAccessibleWidget {
public:
    explicit AccessibleBoardWindow(QWidget* window);

    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QAccessibleInterface* board() const;
};

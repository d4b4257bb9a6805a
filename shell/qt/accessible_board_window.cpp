// A game window to assistive technology.
#include "shell/qt/accessible_board_window.h"

#include "shell/qt/announcement.h"
#include "shell/qt/board_cells.h"
#include "shell/qt/game_window.h"

// A widget interface with the Window role; its name and other texts come from Qt's widget
// defaults.
AccessibleBoardWindow::AccessibleBoardWindow(GameWindow* window)
    : QAccessibleWidget(window, QAccessible::Window) {}

QString AccessibleBoardWindow::text(QAccessible::Text t) const {
    if (t == QAccessible::Description) {
        // The description is asked of the form's handler at each question.
        return static_cast<const GameWindow*>(widget())->description();
    }
    return QAccessibleWidget::text(t);
}

// Built anew at every call, so the board and the announcement appear as soon as each exists; the
// window's other child widgets are left out.
QList<QAccessibleInterface*> AccessibleBoardWindow::children() const {
    QList<QAccessibleInterface*> found;
    if (BoardCells* cells = BoardCells::of(*widget())) {
        found.append(QAccessible::queryAccessibleInterface(cells));
    }
    if (Announcement* announcement = Announcement::find(*widget())) {
        found.append(QAccessible::queryAccessibleInterface(announcement));
    }
    return found;
}

QAccessibleInterface* AccessibleBoardWindow::childAt(int x, int y) const {
    // The announcement's rectangle is empty and contains no point, so only the board can match.
    for (QAccessibleInterface* child : children()) {
        if (child->rect().contains(x, y)) {
            return child;
        }
    }
    return nullptr;
}

QAccessibleInterface* AccessibleBoardWindow::child(int index) const {
    const QList<QAccessibleInterface*> all = children();
    // Index 0 is the board where one was declared; without a board the announcement takes index 0.
    return index >= 0 && index < all.size() ? all[index] : nullptr;
}

int AccessibleBoardWindow::childCount() const {
    return static_cast<int>(children().size());
}

int AccessibleBoardWindow::indexOfChild(const QAccessibleInterface* child) const {
    // indexOf takes a non-const pointer, hence the cast; a child not in the list gives -1.
    return static_cast<int>(children().indexOf(const_cast<QAccessibleInterface*>(child)));
}

// What assistive technology sees of the toolkit's windows.
#include "shell/qt/accessibility.h"

#include <QAccessible>
#include <QLabel>

#include "shell/qt/accessible_announcement.h"
#include "shell/qt/accessible_board_table.h"
#include "shell/qt/accessible_board_window.h"
#include "shell/qt/accessible_tile_cell.h"
#include "shell/qt/announcement.h"
#include "shell/qt/board_cells.h"
#include "shell/qt/game_window.h"

namespace {

// Asked for each class of an object, the most derived first.
QAccessibleInterface* boardInterface(const QString& className, QObject* object) {
    // A match on a name means the object is of that class, so the static cast holds; returning
    // null lets Qt try the object's next base class or its own interfaces.
    if (className == QLatin1String("GameWindow")) {
        return new AccessibleBoardWindow(static_cast<GameWindow*>(object));
    }
    if (className == QLatin1String("Announcement")) {
        return new AccessibleAnnouncement(static_cast<Announcement*>(object));
    }
    if (className == QLatin1String("BoardCells")) {
        return new AccessibleBoardTable(static_cast<BoardCells*>(object));
    }
    // Every TileLabel gets a cell interface; whether it acts as a board cell is decided later, by
    // the interface itself.
    if (className == QLatin1String("TileLabel")) {
        return new AccessibleTileCell(static_cast<QLabel*>(object));
    }
    return nullptr;
}

}  // namespace

void installAccessibility() {
    // The function-local static runs the lambda once, so repeated calls never install the factory
    // twice.
    static const bool installed = [] {
        QAccessible::installFactory(boardInterface);
        return true;
    }();
    // The cast only keeps the unused variable from drawing a warning.
    static_cast<void>(installed);
}

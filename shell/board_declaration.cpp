// The check of a declared board.
#include "shell/board_declaration.h"

#include <set>
#include <string>
#include <utility>

#include "shell/fatal.h"

void checkBoardDeclaration(TileRef window, int columns, const std::vector<TileRef>& cells,
                           bool declaredBefore) {
    const std::string board = "board of window " + std::to_string(window.window);
    if (declaredBefore) {
        fatalError(board + " declared twice");
    }
    // The columns test comes first so that the modulo never divides by zero; 10 cells over 4
    // columns leave a remainder of 2 and fail.
    if (columns < 1 || cells.empty() || cells.size() % static_cast<std::size_t>(columns) != 0) {
        fatalError(board + ": " + std::to_string(cells.size()) + " cells are no grid of " +
                   std::to_string(columns) + " columns");
    }
    std::set<std::pair<std::uint32_t, std::uint32_t>> named;
    for (std::size_t index = 0; index < cells.size(); ++index) {
        const TileRef cell = cells[index];
        // Cells run row by row from index 0, so with 5 columns index 7 is row 2 column 3.
        const std::string where = board + ", row " + std::to_string(index / columns + 1) +
                                  " column " + std::to_string(index % columns + 1);
        if (cell.isEmpty()) {
            fatalError(where + ": no control");
        }
        if (cell.window != window.window || cell.control == 0) {
            fatalError(where + ": " + tileRefText(cell) + " is no control of the window");
        }
        // The second member of insert's result is false when this window and control pair was
        // already seen.
        if (!named.insert({cell.window, cell.control}).second) {
            fatalError(where + ": " + tileRefText(cell) + " is named twice");
        }
    }
}

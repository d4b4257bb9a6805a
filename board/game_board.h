// The game: one board of 5 × 5 cells with the tile controls that show them, two loop cursors and
// the tile palette, and every rule of the game as an operation. The operations are virtual and
// declared in the order of the board's operation table; they call each other through it.
#pragma once

#include <cstdint>

#include "board/shaped_array.h"
#include "shell/tile_ref.h"

enum GameStatus : std::int32_t { Playing = 0, Lost = 1, Won = 2 };

using Line = ShapedArray<std::int32_t>;
using CellGrid = ShapedArray<std::int32_t>;
using TileGrid = ShapedArray<TileRef>;
using Palette = ShapedArray<ColourValue>;

inline constexpr std::int32_t kBoardSize = 5;
inline constexpr std::int32_t kPaletteSize = 2048;

// The merge rule on the values of one line, read front first: zeros dropped, and a value equal to
// the one kept before it merged into their sum, unless that one is a sum already. The values kept,
// front first, each marked where it is a sum. A move (mergeLine) and what a screen reader hears of
// it both take the rule from here.
struct MergedLine {
    std::int32_t count = 0;
    std::int32_t values[kBoardSize] = {};
    bool merged[kBoardSize] = {};
};
MergedLine mergeValues(const Line& line);

class GameBoard {
public:
    // Builds the members (empty references, zero cells and cursors, a zero palette), then sets
    // the palette's twelve entries. Storage that cannot be obtained is fatal.
    GameBoard();
    // The board owns its three arrays through raw pointers: a copy or move would give them back
    // twice, so there is neither.
    GameBoard(const GameBoard&) = delete;
    GameBoard& operator=(const GameBoard&) = delete;
    GameBoard(GameBoard&&) = delete;
    GameBoard& operator=(GameBoard&&) = delete;

    // Gives back the storage of tiles, cells and palette; the board itself stays.
    virtual void release();
    // Installs a copy of the grid as tiles, places two tiles and repaints.
    virtual void bindTiles(TileGrid& tileArray);
    // Empties the cells, places two tiles and repaints.
    virtual void newGame();
    // Puts a 2 or a 4 on a random empty cell; paints nothing.
    virtual void spawnTile();
    // Writes all 25 captions and colours from cells and palette.
    virtual void redraw();
    virtual void moveUp();
    // Leaves the values mergeValues keeps: zeros dropped, equal neighbours merged pairwise from
    // the front.
    virtual void mergeLine(Line& line);
    // Puts zeros in front until the line holds five values.
    virtual void padLine(Line& line);
    virtual void moveDown();
    virtual void moveLeft();
    virtual void moveRight();
    virtual GameStatus checkStatus();

    virtual ~GameBoard() = default;

    TileGrid* tiles = nullptr;
    CellGrid* cells = nullptr;
    std::int32_t cursorX = 0;
    std::int32_t cursorY = 0;
    Palette* palette = nullptr;

private:
    // One move: lines numbered by cursorX (columns) or cursorY (rows), read in ascending order;
    // packed against the far end when packAtFarEnd.
    void playMove(bool alongColumns, bool packAtFarEnd);
};

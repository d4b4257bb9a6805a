// The main window's form and its set-up.
#include "ui/main_window.h"

#include <vector>

#include "shell/program.h"
#include "ui/fade_in.h"
#include "ui/input.h"
#include "ui/narration.h"
#include "ui/window_shape.h"

namespace {

// Adapts collapseAndExit to the tile template's handler, which takes no arguments; a right release
// over a tile shrinks the window and ends the program.
void collapseMainWindow() {
    collapseAndExit(mainWindow);
}

// The handlers run later: onCreated lays out the board once the window exists, and key releases
// drive the moves.
WindowForm buildForm() {
    WindowForm form;
    form.id = mainWindow.window;
    form.title = "Ulvreth_2048";
    form.left = 50;
    form.top = 50;
    form.width = 730;
    form.height = 730;
    form.centredAtCreation = true;
    form.frameless = true;
    form.alwaysOnTop = true;
    form.dragAnywhere = true;
    form.onCreated = setUpMainWindow;
    form.onKeyReleased = handleMoveKey;
    form.onDescribe = describeMainWindow;
    form.onNarratePresent = narrateGameNow;

    ControlForm tileTemplate;
    tileTemplate.name = "标签1";
    tileTemplate.id = 标签1.control;
    tileTemplate.left = 16;
    tileTemplate.top = 16;
    tileTemplate.width = 128;
    tileTemplate.height = 128;
    // The template itself stays hidden; setUpMainWindow shows clones of it, laid out from its
    // place at (16, 16).
    tileTemplate.visible = false;
    tileTemplate.caption = "2048";
    // The first family is the game's own; the others stand in where it is not installed.
    tileTemplate.font = FontForm{{"微软雅黑", "Microsoft YaHei", "WenQuanYi Micro Hei",
                                  "WenQuanYi Zen Hei", "Noto Sans CJK SC"},
                                 700,
                                 52,
                                 false,
                                 false};
    tileTemplate.textColour = colourValue(0, 136, 255);
    tileTemplate.centred = true;
    tileTemplate.onRightButtonReleased = collapseMainWindow;

    ControlForm backdrop;
    backdrop.name = "标签2";
    backdrop.id = 标签2.control;
    backdrop.left = 0;
    backdrop.top = 0;
    backdrop.width = 730;
    backdrop.height = 730;
    backdrop.visible = true;
    backdrop.textColour = colourValue(0, 0, 0);

    form.controls = {tileTemplate, backdrop};
    return form;
}

}  // namespace

// Built on the first call only; every later call returns the same form.
const WindowForm& mainWindowForm() {
    static const WindowForm form = buildForm();
    return form;
}

// Centres the window across the screen's width but puts it a quarter of the spare height down: on
// a 1920 × 1080 screen at (0, 0), left = (1920 − 730) / 2 = 595 and top = (1080 − 730) / 4 = 87.5,
// cut to 87.
void placeOnScreen(TileRef window) {
    Toolkit& tk = toolkit();
    // Measured in the primary screen's own pixels, from its top-left corner.
    tk.setLeft(window,
               tk.screenLeft() + static_cast<int>((tk.screenWidth() - tk.width(window)) / 2.0));
    tk.setTop(window,
              tk.screenTop() + static_cast<int>((tk.screenHeight() - tk.height(window)) / 4.0));
}

void setUpMainWindow() {
    Toolkit& tk = toolkit();
    placeOnScreen(mainWindow);
    // An increment of 0 is taken as 5, so the opacity climbs from 2 in steps of 5.
    startFadeIn(tk.nativeHandle(mainWindow), 0);
    roundWindowCorners(tk.nativeHandle(mainWindow), 9);
    tk.setBackgroundColour(标签2, kBackdropColour);

    for (int x = 1; x <= kBoardSize; ++x) {
        for (int y = 1; y <= kBoardSize; ++y) {
            const TileRef tile = tk.clone(标签1);
            tileGrid->at(x, y) = tile;
            tk.show(tile);
            // Tile x of a row sits one width per earlier column plus x gaps from the template's
            // left: x = 2 gives 16 + 128 + 2 × tileGap.
            const auto left = static_cast<int>(
                tk.left(标签1) + static_cast<double>(tk.width(tile)) * (x - 1) + x * tileGap);
            const auto top = static_cast<int>(
                tk.top(标签1) + static_cast<double>(tk.height(tile)) * (y - 1) + y * tileGap);
            tk.move(tile, left, top);
        }
    }
    // Gathered row by row, top row first, whereas the tiles were made column by column.
    std::vector<TileRef> board;
    for (int y = 1; y <= kBoardSize; ++y) {
        for (int x = 1; x <= kBoardSize; ++x) {
            board.push_back(tileGrid->at(x, y));
        }
    }
    tk.declareBoard(mainWindow, kBoardSize, board);

    theBoard->bindTiles(*tileGrid);
    // The opening is told to a screen reader when it first hears the window (narrateGameNow).
    gameBegins();
}

// Always the board itself, whether or not a move has been played.
std::string describeMainWindow() {
    return boardNarration(*theBoard->cells);
}

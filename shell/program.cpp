// Start-up and shutdown.
#include "shell/program.h"

#include "shell/toolkit.h"
#include "ui/main_window.h"

// Both globals stay null until programEntry builds them, which lets exitCleanUp tell what still
// needs giving back.
GameBoard* theBoard = nullptr;
TileGrid* tileGrid = nullptr;

int programEntry() {
    theBoard = newOrFatal<GameBoard>();
    tileGrid = newOrFatal<TileGrid>(kBoardSize, kBoardSize);
    // Registered only once both globals exist.
    toolkit().registerAtExit(exitCleanUp);
    toolkit().loadWindow(mainWindowForm());
    toolkit().runEventLoop();
    return 0;
}

// Each pointer is nulled after its delete, so a second call gives nothing back twice.
void exitCleanUp() {
    if (theBoard != nullptr) {
        theBoard->release();
        delete theBoard;
        theBoard = nullptr;
    }
    delete tileGrid;
    tileGrid = nullptr;
}

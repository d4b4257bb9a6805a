// The link from the board's accessible objects to the window's board.
#include "shell/win32/board_connection.h"

void BoardConnection::addRef() {
    references_.fetch_add(1);
}

void BoardConnection::release() {
    if (references_.fetch_sub(1) == 1) {
        delete this;
    }
}

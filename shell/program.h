// The program entry and its exit clean-up, independent of the toolkit they run on.
#pragma once

// Builds the globals, registers the exit clean-up, loads the main window and runs the event
// loop; returns 0 once the loop has ended. The toolkit must be installed first.
int programEntry();

// Gives back the board's arrays, the board and the tile grid; safe to reach more than once.
void exitCleanUp();

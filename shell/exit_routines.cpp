// The at-exit list.
#include "shell/exit_routines.h"

void ExitRoutines::runAll() {
    std::vector<ExitRoutine> pending;
    // Routines added during this pass go to the emptied list and wait for a later pass.
    pending.swap(routines_);
    for (ExitRoutine routine : pending) {
        routine();
    }
}

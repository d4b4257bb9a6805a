// The list of routines to run when the program ends: run once each, in registration order; the
// list is emptied before they run, so a later pass runs nothing again.
#pragma once

#include <vector>

#include "shell/toolkit.h"

class ExitRoutines {
public:
    void add(ExitRoutine routine) { routines_.push_back(routine); }
    void runAll();
    bool empty() const { return routines_.empty(); }

private:
    std::vector<ExitRoutine> routines_;
};

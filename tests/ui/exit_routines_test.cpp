// The at-exit list: each routine runs once, in registration order, and a later pass runs nothing.
#include "shell/exit_routines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ran;
void first() {
    ran += "1";
}
void second() {
    ran += "2";
}
void third() {
    ran += "3";
}

}  // namespace

TEST(ExitRoutines, RunOnceEachInRegistrationOrder) {
    ran.clear();
    ExitRoutines routines;
    routines.add(second);
    routines.add(first);
    routines.add(third);
    EXPECT_FALSE(routines.empty());

    routines.runAll();
    EXPECT_EQ(ran, "213");
    EXPECT_TRUE(routines.empty());

    routines.runAll();
    EXPECT_EQ(ran, "213");
}

TEST(ExitRoutines, RoutineAddedAfterAPassRunsInTheNextOnly) {
    ran.clear();
    ExitRoutines routines;
    routines.add(first);
    routines.runAll();
    routines.add(second);
    routines.runAll();
    routines.runAll();
    EXPECT_EQ(ran, "12");
}

// Watching storage being given back: the test program replaces the global operator new and
// delete, and notes when a watched block is deleted.
#pragma once

#include <initializer_list>

// Starts watching these blocks (at most four), forgetting any watched before.
void watchStorage(std::initializer_list<const void*> blocks);
// Whether the i-th watched block has been given back since watching began.
bool storageFreed(int i);

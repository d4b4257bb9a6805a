// Global operator new and delete for the test program, on malloc and free, with a note of every
// watched block deleted. Kept in its own file so that the compiler cannot pair an inlined new with
// an inlined delete and mistake them for a mismatch.
#include "tests/board/storage_watch.h"

#include <cstdlib>
#include <new>

namespace {

// operator delete must not allocate, hence plain arrays.
constexpr int kMaxWatched = 4;
const void* watched[kMaxWatched] = {};
bool freed[kMaxWatched] = {};

void giveBack(void* block) noexcept {
    for (int i = 0; i < kMaxWatched; ++i) {
        if (block != nullptr && block == watched[i]) {
            freed[i] = true;
        }
    }
    std::free(block);
}

}  // namespace

void watchStorage(std::initializer_list<const void*> blocks) {
    for (int i = 0; i < kMaxWatched; ++i) {
        watched[i] = nullptr;
        freed[i] = false;
    }
    int i = 0;
    for (const void* block : blocks) {
        if (i < kMaxWatched) {
            watched[i++] = block;
        }
    }
}

bool storageFreed(int i) {
    return i >= 0 && i < kMaxWatched && freed[i];
}

void* operator new(std::size_t size) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}
// The nothrow forms too: a sanitizer's own would otherwise allocate what these delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    giveBack(block);
}
void operator delete(void* block) noexcept {
    giveBack(block);
}
void operator delete(void* block, std::size_t) noexcept {
    giveBack(block);
}

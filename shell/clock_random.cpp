// The clock-seeded random source.
#include "shell/clock_random.h"

#include <chrono>

void ClockRandom::reseed() {
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    ++reseedCount_;
    std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32),
                       static_cast<std::uint32_t>(reseedCount_),
                       static_cast<std::uint32_t>(reseedCount_ >> 32)};
    generator_.seed(seed);
}

int ClockRandom::draw(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(generator_);
}

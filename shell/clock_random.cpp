// The clock-seeded random source.
#include "shell/clock_random.h"

#include <chrono>
#include <random>

void ClockRandom::reseed() {
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    ++reseedCount_;
    // The counter goes through an odd multiplier so that neighbouring counts land far apart.
    state_ = ticks ^ (reseedCount_ * 0xD1B54A32D192ED03ull);
}

ClockRandom::result_type ClockRandom::operator()() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int ClockRandom::draw(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(*this);
}

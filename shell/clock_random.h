// The random source behind the toolkit: a generator reseeded from a high-resolution clock mixed
// with a call counter, so two reseeds within one clock tick still give different draws.
#pragma once

#include <cstdint>
#include <random>

class ClockRandom {
public:
    void reseed();
    // Uniform over [low, high].
    int draw(int low, int high);

private:
    std::mt19937 generator_;
    std::uint64_t reseedCount_ = 0;
};

// The random source behind the toolkit: reseeded from a high-resolution clock mixed with a call
// counter, so two reseeds within one clock tick still give different draws. The generator is
// SplitMix64, whose whole state is one word, so reseeding on every new tile costs nothing.
#pragma once

#include <cstdint>
#include <limits>

class ClockRandom {
public:
    void reseed();
    // Uniform over [low, high].
    int draw(int low, int high);

    // A uniform random bit generator over all 64-bit values.
    using result_type = std::uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
    result_type operator()();

private:
    std::uint64_t state_ = 0;
    std::uint64_t reseedCount_ = 0;
};

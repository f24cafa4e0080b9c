#pragma once

#include <cstdint>

namespace platform {

// A seedable uniform generator with the engine's range semantics. Each device has one for
// draws that change the game and a second one for cosmetic effects.
class Random {
  public:
    explicit Random(uint64_t seed = 1) { InitState(seed); }

    // Restarts the sequence from seed.
    void InitState(uint64_t seed);
    // An integer from min (inclusive) to max (exclusive); min when they are equal. With max below
    // min the range runs downwards, still min inclusive and max exclusive.
    int Range(int min, int max);
    // A float from min to max, both inclusive.
    float Range(float min, float max);
    // A float in [0, 1], both ends inclusive.
    float value();
    // The raw 32-bit output.
    uint32_t NextU32();

  private:
    uint32_t s_[4];
};

}  // namespace platform

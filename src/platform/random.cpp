/*
 * Expands a 64-bit seed into four 32-bit state words and steps them for integer and float draws.
 * The ranges and value() all draw through NextU32(), so a seed repeats its results only when the
 * same draws come in the same order.
 */
#include "platform/random.h"

namespace platform {

namespace {
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::InitState(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix64(x), b = SplitMix64(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would stay zero under the xors, shifts and rotations, and every output
    // would be 0.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

// xoshiro128**: small, fast and the same on every platform.
uint32_t Random::NextU32() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Random::Range(int min, int max) {
    // Equal bounds return without advancing the sequence.
    if (min == max) return min;
    // Widened first because max - min can overflow int.
    int64_t span = static_cast<int64_t>(max) - min;
    uint64_t n = static_cast<uint64_t>(span < 0 ? -span : span);
    // Multiply-shift keeps the draw unbiased enough for spans far below 2^32.
    uint64_t r = (static_cast<uint64_t>(NextU32()) * n) >> 32;
    // Range(5, 2) has n = 3 and r from 0 to 2, giving 5, 4 or 3.
    int64_t v = span > 0 ? min + static_cast<int64_t>(r) : min - static_cast<int64_t>(r);
    return static_cast<int>(v);
}

float Random::value() {
    // The 24 bits kept fit a float exactly.
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

}  // namespace platform

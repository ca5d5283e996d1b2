// Uniform random integers.
#pragma once

#include <cstdint>

namespace platform {

// Uniform over 0..n inclusive, without modulo bias.
int RandomUpTo(int n);

// Restarts the generator from a fixed value (tools and tests; the game starts from the clock).
void SetRandomSeed(std::uint32_t value);

}  // namespace platform

// An integer drawn uniformly from 0..n out of a 32-bit generator, by rejection rather than a
// bare modulo, which would favour the low values.
#pragma once

#include <cstdint>

namespace platform::detail {

// next() gives uniform 32-bit values (std::mt19937 or a scripted stand-in).
template <typename Generator>
int UniformUpTo(Generator& next, int n) {
    if (n <= 0) {
        return 0;
    }
    const std::uint64_t range = static_cast<std::uint64_t>(n) + 1;
    // The largest multiple of range that 32 bits hold: values at or above it are redrawn.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % range);
    std::uint64_t value = 0;
    do {
        value = static_cast<std::uint32_t>(next());
    } while (value >= limit);
    return static_cast<int>(value % range);
}

}  // namespace platform::detail

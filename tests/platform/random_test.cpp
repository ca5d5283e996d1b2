#include "platform/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/headless.h"
#include "platform/sdl/random_range.h"

namespace {

using platform::detail::UniformUpTo;

// Hands out scripted 32-bit values and counts how many were taken.
struct Script {
    std::vector<std::uint32_t> values;
    std::size_t taken = 0;
    std::uint32_t operator()() { return values.at(taken++); }
};

TEST(UniformUpTo, RedrawsTheValuesAModuloWouldFavour) {
    struct Case {
        int n;
        std::vector<std::uint32_t> values;
        int expected;
        std::size_t draws;
    } cases[] = {
        // 3 values: 2^32 % 3 == 1, so only 0xFFFFFFFF is redrawn.
        {2, {0xFFFFFFFFu, 5}, 2, 2},
        {2, {0xFFFFFFFEu}, 0xFFFFFFFEu % 3, 1},
        // 1431655766 values fit twice into 2^32; the top third would make the low values likelier.
        {1431655765, {2863311532u, 4000000000u, 2863311531u}, 1431655765, 3},
        // A power of two needs no redraw.
        {INT_MAX, {0xFFFFFFFFu}, INT_MAX, 1},
        {1, {0xFFFFFFFFu}, 1, 1},
        {0, {}, 0, 0},
        {-7, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Script script{c.values};
        EXPECT_EQ(UniformUpTo(script, c.n), c.expected);
        EXPECT_EQ(script.taken, c.draws);
    }
}

TEST(RandomUpTo, StaysInRangeAndIsEven) {
    platform::SetRandomSeed(20261215);
    for (int n : {0, 1, 2, 6, 99, 1000000, INT_MAX}) {
        for (int i = 0; i < 1000; ++i) {
            int value = platform::RandomUpTo(n);
            ASSERT_GE(value, 0);
            ASSERT_LE(value, n);
        }
    }
    constexpr int kFaces = 6;
    constexpr int kDraws = 60000;
    int counts[kFaces] = {};
    for (int i = 0; i < kDraws; ++i) {
        ++counts[platform::RandomUpTo(kFaces - 1)];
    }
    double chiSquare = 0;
    const double expected = double(kDraws) / kFaces;
    for (int count : counts) {
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    // 5 degrees of freedom: above 20.5 happens by chance once in a thousand.
    EXPECT_LT(chiSquare, 20.5);
}

TEST(RandomUpTo, SameRandomSeedSameSequence) {
    auto draw = [](std::uint32_t value) {
        platform::SetRandomSeed(value);
        std::vector<int> sequence;
        for (int i = 0; i < 50; ++i) {
            sequence.push_back(platform::RandomUpTo(1000));
        }
        return sequence;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
    // std::mt19937 is fixed by the standard, and so is the redraw: the values are too.
    platform::SetRandomSeed(5489);
    EXPECT_EQ(platform::RandomUpTo(INT_MAX), int(3499211612u % (1u << 31)));
}

TEST(RandomUpTo, TheObserverSeesEveryDraw) {
    struct Seen {
        std::vector<std::pair<int, int>> draws;
    } seen;
    platform::ObserveRandom(
        [](int n, int value, void* context) {
            static_cast<Seen*>(context)->draws.emplace_back(n, value);
        },
        &seen);
    platform::SetRandomSeed(1);
    int a = platform::RandomUpTo(10);
    int b = platform::RandomUpTo(3);
    platform::ObserveRandom(nullptr, nullptr);
    platform::RandomUpTo(5);
    EXPECT_EQ(seen.draws, (std::vector<std::pair<int, int>>{{10, a}, {3, b}}));
}

}  // namespace

// What the single-copy lock promises on every system: one holder at a time, free again once its
// holder lets go or ends, and names independent of each other.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/sdl/system.h"

namespace {

using platform::detail::SingleCopyLock;

// A name of this run's own, so that a running game or a parallel test is left alone.
std::string TestName(const char* what) {
    static const std::string run = std::to_string(std::random_device{}());
    return std::string("marumichi-test-") + what + "-" + run;
}

TEST(SingleCopyLock, OnlyOneHolderUntilReleased) {
    const std::string name = TestName("lock");
    SingleCopyLock first;
    SingleCopyLock second;
    ASSERT_TRUE(first.Acquire(name.c_str()));
    EXPECT_FALSE(second.Acquire(name.c_str()));
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(first.Held());
    first.Release();
    EXPECT_TRUE(second.Acquire(name.c_str()));
    EXPECT_FALSE(first.Acquire(name.c_str()));
}

TEST(SingleCopyLock, EndsWithItsHolder) {
    const std::string name = TestName("scope");
    {
        SingleCopyLock held;
        ASSERT_TRUE(held.Acquire(name.c_str()));
    }
    SingleCopyLock later;
    EXPECT_TRUE(later.Acquire(name.c_str()));
}

TEST(SingleCopyLock, OtherNamesAreIndependent) {
    SingleCopyLock a;
    SingleCopyLock b;
    EXPECT_TRUE(a.Acquire(TestName("a").c_str()));
    EXPECT_TRUE(b.Acquire(TestName("b").c_str()));
}

}  // namespace

// What the single-copy lock promises on every system: one holder at a time, free again once its
// holder lets go or ends, and names independent of each other.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/system.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

using platform::detail::SingleCopyLock;

// A name of this process's own, so that a running game or a parallel test is left alone.
std::string TestName(const char* what) {
#ifdef _WIN32
    const int process = _getpid();
#else
    const int process = getpid();
#endif
    return std::string("marumichi-test-") + what + "-" + std::to_string(process);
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

#include "platform/sdl/single_copy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/headless.h"
#include "platform/window.h"

namespace {

using platform::detail::SingleCopyLock;

// A name of this process's own, so that a running game or a parallel test is left alone.
std::string TestName(const char* what) {
    return std::string("marumichi-test-") + what + "-" + std::to_string(getpid());
}

TEST(SingleCopyLock, OnlyOneHolderUntilReleased) {
    std::string name = TestName("lock");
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
    std::string name = TestName("scope");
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

TEST(SingleCopyLock, HeadlessRunsTakeNoLock) {
    for (int i = 0; i < 3; ++i) {
        platform::UseHeadless(platform::HeadlessVideo::kNone, false);
        ASSERT_EQ(platform::StartPlatform(), 0);
        platform::StopPlatform();
    }
}

}  // namespace

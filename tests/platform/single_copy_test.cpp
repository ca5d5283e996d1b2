// Linux's own side of the single-copy lock: its name per user and display session.
#include "platform/sdl/linux/single_copy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/headless.h"
#include "platform/sdl/system.h"
#include "platform/window.h"

namespace {

using platform::detail::SingleCopyLock;

TEST(SingleCopyName, OnePerUserAndDisplaySession) {
    using platform::detail::SingleCopyNameFor;
    struct Case {
        unsigned user;
        const char* display;
        const char* wayland;
        const char* name;
    } cases[] = {
        {1000, ":0", nullptr, "marumichi-1000-x:0"},
        {1000, ":0.0", nullptr, "marumichi-1000-x:0"},  // a screen of the same display
        {1000, ":0.1", "wayland-0", "marumichi-1000-x:0"},
        {1001, ":0", nullptr, "marumichi-1001-x:0"},  // another user
        {1000, ":1", nullptr, "marumichi-1000-x:1"},
        {1000, "host.lan:10.0", nullptr, "marumichi-1000-xhost.lan:10"},
        {1000, "", "wayland-1", "marumichi-1000-wwayland-1"},
        {1000, nullptr, nullptr, "marumichi-1000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SingleCopyNameFor(c.user, c.display, c.wayland), c.name)
            << c.user << " " << (c.display ? c.display : "(unset)");
    }
    // However long the display name, the socket address takes it.
    const std::string longDisplay(300, 'd');
    SingleCopyLock lock;
    EXPECT_TRUE(lock.Acquire(SingleCopyNameFor(getuid(), longDisplay.c_str(), nullptr).c_str()));
}

TEST(SingleCopyLock, HeadlessRunsTakeNoLock) {
    for (int i = 0; i < 3; ++i) {
        platform::UseHeadless(platform::HeadlessVideo::kNone, false);
        ASSERT_EQ(platform::StartPlatform(), 0);
        platform::StopPlatform();
    }
}

}  // namespace

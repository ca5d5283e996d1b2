// The start-up pause of the real backend gives way to a close or a signal at once.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/window.h"

namespace {

TEST(Pause, EndsAtOnceWhenTheGameMustQuit) {
    platform::UseHeadless(platform::HeadlessVideo::kNone, false);
    ASSERT_EQ(platform::StartPlatform(), 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    // What a closed window or SIGTERM leaves on the queue.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    // Ten minutes unless the quit ends it: the test's time limit catches a pause that sleeps on.
    platform::SleepMilliseconds(600'000);
    // The quit is left for PumpEvents, which ends the game.
    EXPECT_EQ(SDL_HasEvent(SDL_QUIT), SDL_TRUE);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    platform::StopPlatform();
}

}  // namespace

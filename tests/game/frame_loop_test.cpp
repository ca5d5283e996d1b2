#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/game/game.h"
#include "app/game_files.h"
#include "platform/fake/fake_platform.h"
#include "platform/input.h"

namespace {

using Strings = std::vector<std::string>;

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override { fake::Reset(); }
};

int CountDrivingFiles() {
    int count = 0;
    for (const game_files::GameFile& file : game_files::kAll) {
        count += std::string_view(file.scene) == scene_keys::kGameMain ? 1 : 0;
    }
    return count;
}

// The index of the first call string starting with prefix at or after from, or -1.
int Find(const Strings& calls, const std::string& prefix, size_t from = 0) {
    for (size_t i = from; i < calls.size(); ++i) {
        if (calls[i].rfind(prefix, 0) == 0) {
            return int(i);
        }
    }
    return -1;
}

TEST_F(FrameLoop, FailedStartReturnsMinusOneBeforeAnySceneExists) {
    fake::SetStartResult(-1);
    Game game;
    EXPECT_EQ(RunGame(game), -1);
    EXPECT_EQ(fake::CallStrings(),
              (Strings{"SetLogFileEnabled(0)", "SetWindowedMode(1)",
                       "SetWindowCaption(\"Marumichi\")", "SetWindowSizePolicy(0,0)",
                       "SetScreenMode(960,640,32,60)", "SetWindowClientSize(480,640)",
                       "PrepareFiles(" + std::to_string(std::size(game_files::kAll)) + ")",
                       "StartPlatform()"}));
}

TEST_F(FrameLoop, StartUpEntersTheTitleThenPausesThenRunsFramesUntilClosed) {
    fake::SetPumpScript([](int call) { return call < 2 ? 0 : -1; });
    Game game;
    EXPECT_EQ(RunGame(game), 0);
    const Strings calls =
        fake::CallStrings({"StartPlatform", "SelectBackBuffer", "SetClearColor",
                           "SetTransparentColor", "PlaySoundHandle", "SleepMilliseconds",
                           "PumpEvents", "ClearBackBuffer", "PresentBackBuffer", "StopPlatform"});
    EXPECT_EQ(calls, (Strings{"StartPlatform()", "SelectBackBuffer()", "SetClearColor(0,0,55)",
                              "SetTransparentColor(128,128,128)",
                              "PlaySoundHandle(\"" + std::string(game_files::kTitleMusic.path) +
                                  "\",1,3,1)",
                              "SleepMilliseconds(1000)", "PumpEvents()", "ClearBackBuffer()",
                              "PresentBackBuffer()", "PumpEvents()", "ClearBackBuffer()",
                              "PresentBackBuffer()", "PumpEvents()", "StopPlatform()"}));
    // Only the title was entered: its five pictures, no driving-scene loads.
    EXPECT_EQ(fake::CallStrings({"LoadImageFile"}).size(), 5u);
}

TEST_F(FrameLoop, StartUpHasEveryFileDecodedAheadInTheOrderTheScenesLoadThem) {
    fake::SetPumpScript([](int) { return -1; });
    Game game;
    EXPECT_EQ(RunGame(game), 0);
    const Strings calls = fake::CallStrings({"StartPlatform", "PrepareFiles", "LoadSoundFile"});
    ASSERT_GE(calls.size(), 3u);
    // Decoding goes on while the platform starts.
    EXPECT_EQ(calls[0], "PrepareFiles(" + std::to_string(std::size(game_files::kAll)) + ")");
    EXPECT_EQ(calls[1], "StartPlatform()");
    // The title's loads come first on the list, in the order the title makes them.
    const Strings& files = fake::PreparedFiles();
    Strings titleLoads;
    for (const fake::Call& call : fake::Calls()) {
        if (call.op == "LoadSoundFile" || call.op == "LoadImageFile") {
            titleLoads.push_back(call.text);
        }
    }
    ASSERT_EQ(titleLoads.size(), 7u);
    EXPECT_EQ(Strings(files.begin(), files.begin() + 7), titleLoads);
}

TEST_F(FrameLoop, CloseDuringThePauseDrawsNothing) {
    fake::SetPumpScript([](int) { return -1; });
    Game game;
    EXPECT_EQ(RunGame(game), 0);
    EXPECT_TRUE(fake::CallStrings({"ClearBackBuffer", "DrawImageCentered"}).empty());
    EXPECT_EQ(fake::CallStrings().back(), "StopPlatform()");
}

// Title: hold a key, let go, press Space, and the frame after that changes scene.
TEST_F(FrameLoop, TheLeavingSceneDrawsOnceMoreAfterTheNewSceneIsEntered) {
    fake::SetPumpScript([](int call) {
        fake::ReleaseAllKeys();
        if (call == 0) {
            fake::SetKeyHeld(platform::key::kSpace, true);  // a press...
        } else if (call == 3) {
            fake::SetKeyHeld(platform::key::kSpace, true);  // ...let go in frame 2, Space in 4
        }
        return call < 6 ? 0 : -1;
    });
    Game game;
    RunGame(game);
    const Strings calls =
        fake::CallStrings({"ClearBackBuffer", "PresentBackBuffer", "StopSoundHandle", "SetTextSize",
                           "DrawImageCentered", "FillRect"});
    const int change =
        Find(calls, "StopSoundHandle(\"" + std::string(game_files::kTitleMusic.path) + "\"");
    ASSERT_GT(change, 0);
    // Frame 5: the title's Exit, the driving scene's Enter, then the title's own picture.
    EXPECT_EQ(calls[change - 1], "ClearBackBuffer()");
    EXPECT_EQ(calls[change + 1], "SetTextSize(24)");
    const int titleDraw = Find(calls, "DrawImageCentered(240,320,1,0,", change);
    EXPECT_EQ(titleDraw, change + 2);
    EXPECT_EQ(calls[titleDraw + 1], "PresentBackBuffer()");
    // Frame 6: the driving scene's first Update (countdown) and Draw (darkened background).
    EXPECT_EQ(calls[titleDraw + 2], "ClearBackBuffer()");
    EXPECT_NE(Find(calls, "FillRect(0,0,480,640", titleDraw), -1);
}

// A run whose files have not all arrived (a page's come while the title shows): the title stays
// on the screen, no scene is updated and none entered, and the player is shown the loading;
// once they are there, the change is made as in any frame that changes the scene.
TEST_F(FrameLoop, ARunWaitsForItsFilesShowingTheTitle) {
    fake::SetPumpScript([](int call) {
        fake::ReleaseAllKeys();
        if (call == 0 || call == 3) {
            fake::SetKeyHeld(platform::key::kSpace, true);  // any key, then Space in frame 4
        }
        return call < 12 ? 0 : -1;
    });
    // Asked at Space (frame 5) and in each frame after: there at the fourth asking.
    fake::SetArrivalScript([](int call) { return call >= 3; });
    Game game;
    RunGame(game);
    const Strings calls = fake::CallStrings({"FileArrived", "ShowWaitingForFiles",
                                             "ClearBackBuffer", "StopSoundHandle", "SetTextSize",
                                             "LoadImageTiles", "FillRect", "PresentBackBuffer"});
    // Each frame asks for the run's files in the list's order, up to the first still to come.
    const std::string asked = "FileArrived(\"" + std::string(game_files::kCar.path) + "\")";
    const int first = Find(calls, asked);
    ASSERT_GT(first, 0);
    EXPECT_EQ(calls[first + 1], "ShowWaitingForFiles(1)");
    // Two frames wait: each asks again and draws nothing but the title.
    for (int frame = 0, at = first + 3; frame < 2; ++frame, at += 3) {
        EXPECT_EQ(calls[at], "ClearBackBuffer()");
        EXPECT_EQ(calls[at + 1], asked);
        EXPECT_EQ(calls[at + 2], "PresentBackBuffer()");
    }
    // The third: they are there; the title's Exit, the run's Enter and its loads, then the
    // title's own picture once more.
    const int arrived = first + 9;
    EXPECT_EQ(calls[arrived], "ClearBackBuffer()");
    EXPECT_EQ(calls[arrived + 1], asked);
    const int shown = arrived + 1 + CountDrivingFiles();
    EXPECT_EQ(calls[shown - 1].rfind("FileArrived(", 0), 0u) << "every file of the run asked for";
    EXPECT_EQ(calls[shown], "ShowWaitingForFiles(0)");
    EXPECT_EQ(calls[shown + 1],
              "StopSoundHandle(\"" + std::string(game_files::kTitleMusic.path) + "\",1)");
    EXPECT_EQ(calls[shown + 2], "SetTextSize(24)");
    EXPECT_EQ(Find(calls, "LoadImageTiles(", first), shown + 3) << "a run's file loaded before";
    // And the run goes on from the next frame.
    EXPECT_NE(Find(calls, "FillRect(0,0,480,640", arrived), -1);
    EXPECT_EQ(fake::CallStrings({"ShowWaitingForFiles"}).size(), 2u);
}

}  // namespace

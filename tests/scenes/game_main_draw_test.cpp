/*
 * Checks what the driving scene draws during the countdown, the drive and the finish, using the
 * calls recorded by a fake platform layer. A test sets the scene's fields, clears the record,
 * calls Draw once and compares the calls as text, so the order of painting counts as well as the
 * values. Draw also changes state: it steps the cut-in timer and stops the music once finished, so
 * how often it is called matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/game_files.h"
#include "platform/picture.h"
#include "scene_rig.h"

namespace {

using Strings = std::vector<std::string>;

// The text the fake layer records for a centred picture. The scale comes as text so that a test
// can state the exact digits expected. The handle is the fifth argument, which the countdown test
// reads back as args[4].
std::string Picture(int x, int y, const std::string& scale, int handle) {
    return "DrawImageCentered(" + std::to_string(x) + "," + std::to_string(y) + "," + scale +
           ",0," + std::to_string(handle) + ",1,0)";
}

// Gives each test a fresh easy run that is already driving, with the countdown skipped, so a test
// can place objects by hand and draw at once.
class DrivingDraw : public ::testing::Test {
protected:
    void SetUp() override {
        run = rig::DrivingRun(0);
        run->StartDriving();
        s().state = Driving;
    }
    GameMainForOneScene& s() { return run->scene; }
    // Draws one frame and returns its calls in order. Operations outside this list are left out,
    // so they can't make a comparison fail. Each call is a real Draw, and a running cut-in timer
    // moves on with it.
    Strings Drawn() {
        fake::ClearCalls();
        s().Draw();
        return fake::CallStrings(
            {"DrawImageCentered", "DrawTextFormatted", "SetBlend", "FillRect", "StopSoundHandle"});
    }
    std::unique_ptr<rig::Driving> run;
};

TEST(CountdownDraw, DarkenedBackgroundThenOnePictureBySecond) {
    auto run = rig::DrivingRun(0);
    GameMainForOneScene& s = run->scene;
    const int background = s.backgroundImage;
    std::map<int, int> shown;  // handle -> frames
    int plain = 0;
    // The counts below add up to 240 drawn frames, so the 241st update is the one that leaves the
    // countdown.
    for (int update = 1; update <= 241; ++update) {
        s.Update();
        if (s.state != Countdown) {
            break;
        }
        fake::ClearCalls();
        s.Draw();
        const Strings calls =
            fake::CallStrings({"DrawImageCentered", "SetBlend", "FillRect", "DrawTextFormatted"});
        ASSERT_GE(calls.size(), 4u);
        EXPECT_EQ(calls[0], Picture(240, 320, "1", background));
        EXPECT_EQ(calls[1], "SetBlend(1,128)");
        // The fill covers the whole 480 by 640 screen; 4278190080 is 0xFF000000, opaque black,
        // laid over the background at a blend of 128.
        EXPECT_EQ(calls[2], "FillRect(0,0,480,640,4278190080,1)");
        // The blend is reset before the number is drawn, or the number would be drawn with the
        // darkening's setting.
        EXPECT_EQ(calls[3], "SetBlend(0,0)");
        if (calls.size() == 4) {
            ++plain;
        } else {
            ASSERT_EQ(calls.size(), 5u);
            // The number is the last thing drawn, so the last recorded call carries its handle.
            ++shown[int(fake::Calls().back().args[4])];
        }
    }
    // 59 and not 60, because one frame of the countdown shows no number; plain counts that one.
    EXPECT_EQ(shown[s.countThreeImage], 59);
    EXPECT_EQ(shown[s.countTwoImage], 60);
    EXPECT_EQ(shown[s.countOneImage], 60);
    EXPECT_EQ(shown[s.goImage], 60);
    EXPECT_EQ(plain, 1);
}

TEST_F(DrivingDraw, ABusyFrameInOrder) {
    s().elapsedFrames = 7;  // remainder 7: the first picture of each pair
    s().distance = 12500;   // half way: the marker stands in the middle of the bar
    // One road line gives two pictures, the second mirrored across the 480-wide screen: 480 - 176
    // = 304. Its scale is y / 640, here 520 / 640 = 0.8125.
    s().roadLines[0] = RoadLine{176, 520, true};
    s().roadLines[1] = RoadLine{240, 40, true};  // on the horizon: not drawn
    // Obstacles are scaled by 1.4 * y / 640, so y 400 gives 0.875.
    s().obstacles[0] = Obstacle{112, 400, 25, true, Car, 0};
    s().obstacles[1] = Obstacle{240, 40, 2, true, Truck, 1};  // on the horizon
    // One step below the horizon is enough to be drawn: 1.4 * 41 / 640 = 0.0896875.
    s().obstacles[2] = Obstacle{368, 41, 2, true, Cattle, 2};
    s().obstacles[3] = Obstacle{240, 300, 18, false, Truck, 1};  // not active
    // Buildings scale by y / 640. The expected list has the farther one, at y 200, painted before
    // this one, so the nearer covers it.
    s().buildings[0] = Building{-50, 300, true, 1, 0};
    s().buildings[1] = Building{400, 200, true, 6, 2};
    // Bus stops scale by 1.8 * y / 640, and each is drawn after a warning picture of its own. At y
    // -30 the same sum gives a negative scale, -0.084375.
    s().busStops[0] = BusStop{15, 520, true};
    s().busStops[4] = BusStop{250, -30, true};  // above the screen: drawn all the same
    const Strings expected = {
        Picture(240, 320, "1", s().backgroundImage),
        Picture(176, 520, "0.8125", s().lineImage),
        Picture(304, 520, "0.8125", s().lineRightImage),
        Picture(112, 400, "0.875", s().carImages[0]),
        Picture(368, 41, "0.0896875", s().cattleImages[0]),
        Picture(400, 200, "0.3125", s().buildingImages[6][1]),
        Picture(-50, 300, "0.46875", s().buildingImages[1][0]),
        Picture(240, 520, "1", s().easyBusImage),
        Picture(80, 100, "1", s().warningImage),
        Picture(15, 520, "1.4625", s().busStopImage),
        Picture(80, 100, "1", s().warningImage),
        Picture(250, -30, "-0.084375", s().busStopImage),
        "DrawTextFormatted(\"進んだ距離12500\",30,20,4294967295)",
        "DrawTextFormatted(\"経過時間0\",320,20,4294967295)",
        Picture(240, 605, "1", s().barImage),
        Picture(240, 605, "1", s().iconImage),
    };
    EXPECT_EQ(Drawn(), expected);
}

TEST_F(DrivingDraw, ObstaclePicturesAlternateAndFreezeWithTheClock) {
    s().obstacles[0] = Obstacle{240, 300, 18, true, Truck, 1};
    const struct {
        std::int64_t frames;
        int picture;
    } kCases[] = {{0, 1}, {5, 1}, {6, 0}, {9, 0}, {10, 1}, {16, 0}, {-4, 1}, {-7, 1}};
    // The last digit of the frame count picks the picture: 0 to 5 the second, 6 to 9 the first, so
    // 10 is back to the second. A negative count has a negative remainder, which falls on the low
    // side.
    for (const auto& c : kCases) {
        s().elapsedFrames = c.frames;
        // Entry 0 is the background; with no road lines set, the obstacle comes next.
        EXPECT_EQ(Drawn()[1], Picture(240, 300, "0.65625", s().truckImages[c.picture])) << c.frames;
    }
}

TEST_F(DrivingDraw, TheBusBlinksWhileTheHitTimerRunsAndFollowsTheDifficulty) {
    const struct {
        int difficulty;
        int hitTimer;
        std::int64_t frames;
        bool drawn;
    } kCases[] = {{0, 0, 3, true},   {1, 0, 3, true},   {0, 100, 3, false},  {0, 100, 6, true},
                  {1, 100, 9, true}, {1, 1, 10, false}, {0, 100, -6, false}, {0, -5, 3, true}};
    // With the timer at zero or below the bus is drawn on every frame. While it runs, the last
    // digit of the clock decides: 6 and 9 show the bus, 3 and 10 hide it.
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.difficulty << " " << c.hitTimer << " " << c.frames);
        // Changed after the scene was set up, so Draw must read the difficulty from the record
        // each time.
        run->record.Difficulty = c.difficulty;
        s().hitTimer = c.hitTimer;
        s().elapsedFrames = c.frames;
        const int bus = c.difficulty == 0 ? s().easyBusImage : s().hardBusImage;
        const Strings drawn = Drawn();
        const bool found =
            std::find(drawn.begin(), drawn.end(), Picture(240, 520, "1", bus)) != drawn.end();
        EXPECT_EQ(found, c.drawn);
    }
}

// Seconds are frames / 60 cut toward zero, so 59 and -59 both show 0 and -60 shows -1. The last
// case goes past 32 bits in distance, frames and seconds.
TEST_F(DrivingDraw, ReadOutsShowDistanceAndWholeSecondsIncludingNegative) {
    const struct {
        std::int64_t distance;
        std::int64_t frames;
        const char* time;
    } kCases[] = {{0, 59, "経過時間0"},
                  {25001, 60, "経過時間1"},
                  {9, -59, "経過時間0"},
                  {9, -60, "経過時間-1"},
                  {123456789012LL, 600000000000LL, "経過時間10000000000"}};
    for (const auto& c : kCases) {
        s().distance = c.distance;
        s().elapsedFrames = c.frames;
        fake::ClearCalls();
        s().Draw();
        std::vector<std::string> texts;
        for (const fake::Call& call : fake::Calls()) {
            if (call.op == "DrawTextFormatted") {
                texts.push_back(call.text);
                // The fake layer keeps arguments as doubles, hence the cast of the colour.
                EXPECT_EQ(call.args[2], double(platform::PackColor(255, 255, 255)));
            }
        }
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], "進んだ距離" + std::to_string(c.distance));
        EXPECT_EQ(texts[1], c.time);
    }
}

TEST_F(DrivingDraw, FinishedShowsOnlyTheFinishPictureAndStopsTheMusicEveryFrame) {
    s().state = Finished;
    // An active obstacle that driving would draw, to show that the finish leaves it out.
    s().obstacles[0] = Obstacle{240, 300, 18, true, Truck, 1};
    const std::string stop = "StopSoundHandle(" + rig::Quoted(game_files::kDrivingMusic) + "," +
                             std::to_string(s().musicSound) + ")";
    // Two frames, because the stop is sent on each draw and not just on the first.
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(Drawn(), (Strings{stop, Picture(240, 320, "1", s().finishImage)}));
    }
}

TEST_F(DrivingDraw, ProgressMarkerMovesFrom90To390) {
    const struct {
        std::int64_t distance;
        int x;
    } kCases[] = {{0, 90}, {83, 90}, {84, 91}, {25000, 390}, {25014, 390}, {-100, 89}};
    // The marker stands at 90 + distance * 300 / 25000, with the quotient cut to a whole number
    // before it is added. 83 gives 0.996 and stays at 90, 84 gives 1.008 and moves to 91, and -100
    // gives -1.2, so 89.
    for (const auto& c : kCases) {
        s().distance = c.distance;
        // The marker is the last thing drawn in a driving frame.
        EXPECT_EQ(Drawn().back(), Picture(c.x, 605, "1", s().iconImage)) << c.distance;
    }
}

TEST_F(DrivingDraw, CutInPicturesHandOverAt30) {
    s().cutInInKind = Grandma;
    s().cutInOutKind = Jk;
    const int in = s().cutInImages[Grandma][0];
    const int out = s().cutInImages[Jk][1];
    const struct {
        int before;
        int after;
        std::vector<int> pictures;
    } kCases[] = {{120, 119, {in}}, {31, 29, {in, out}}, {30, 29, {out}},
                  {1, 0, {out}},    {0, 0, {}},          {-3, -3, {}}};
    // Above 30 the incoming picture shows, from 30 down the outgoing one, and each drawn picture
    // takes one off the timer. At 31 both happen in one frame: the first step brings it to 30,
    // which lets the second run, so it ends at 29. Zero or less draws nothing and stays put.
    for (const auto& c : kCases) {
        s().cutInTimer = c.before;
        Strings expected;
        for (int handle : c.pictures) {
            expected.push_back(Picture(240, 320, "1", handle));
        }
        Strings drawn;
        for (const std::string& call : Drawn()) {
            // Cut-in pictures share the background's place and scale, so the background has to be
            // left out by its handle.
            if (call.rfind("DrawImageCentered(240,320,1,0,", 0) == 0 &&
                call != Picture(240, 320, "1", s().backgroundImage)) {
                drawn.push_back(call);
            }
        }
        EXPECT_EQ(drawn, expected) << c.before;
        EXPECT_EQ(s().cutInTimer, c.after);
    }
}

}  // namespace

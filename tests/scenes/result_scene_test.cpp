/*
 * Checks how the result screen turns a run's frame count into printed seconds, where it puts the
 * number, and which Space press returns to the title. The rig shares one RunRecord with the scene,
 * so a test can change the count after entry and see it in the next frame. A frame sets the keys,
 * then calls Update and Draw on the result scene directly, whether or not it is the current one.
 */
#include "scenes/result/result_scene.h"

#include <gtest/gtest.h>

#include "app/game_files.h"
#include "app/run_record.h"
#include "app/scene_keys.h"
#include "scene_rig.h"

namespace {

struct ResultRig {
    ResultRig() {
        fake::Reset();
        manager.AddScene(&title, scene_keys::kTitle);
        manager.AddScene(&result, scene_keys::kResult);
        manager.ChangeScene(scene_keys::kResult);
    }
    void Frame(const std::string& keys) {
        rig::HoldKeys(keys);
        result.Update();
        result.Draw();
    }
    // Declared before result, which receives it: members are built in declaration order.
    RunRecord record;
    SceneManager manager;
    rig::StandInScene title;
    ResultSceneForOne result{record};
};

// The time ends at x = 318 at the latest, short of the picture's "秒" (the fake's face is 64
// pixels a digit at 128): longer times move left.
TEST(Result, ShowsWholeSecondsInRedShiftedByDigitCount) {
    // Frames / 60 is cut towards zero, so -59 prints 0. Up to 999 the start moves left 50 px per
    // extra digit. Longer and negative numbers start at 318 - 64 per character, minus sign
    // included: "-10" gives 318 - 192 = 126.
    const struct {
        std::int32_t frames;
        const char* text;
        int x;
    } kCases[] = {{0, "0", 190},         {59, "0", 190},      {60, "1", 190},
                  {599, "9", 190},       {600, "10", 140},    {5999, "99", 140},
                  {6000, "100", 90},     {59999, "999", 90},  {60000, "1000", 62},
                  {600000, "10000", -2}, {-1, "0", 190},      {-59, "0", 190},
                  {-60, "-1", 190},      {-599, "-9", 190},   {-600, "-10", 126},
                  {-5999, "-99", 126},   {-6000, "-100", 62}, {INT32_MIN, "-35791394", -258}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.frames);
        ResultRig r;
        r.record.LastRunFrames = c.frames;
        fake::ClearCalls();
        r.Frame("space");
        const std::vector<std::string> calls =
            fake::CallStrings({"SetTextSize", "DrawImageCentered", "DrawTextFormatted"});
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0], "SetTextSize(128)");
        // The picture has to come before the text, or it would cover the number.
        EXPECT_EQ(calls[1], "DrawImageCentered(240,320,1,0," +
                                std::to_string(fake::HandleOfPath(game_files::kResultScreen.path)) +
                                ",1,0)");
        EXPECT_EQ(calls[2], "DrawTextFormatted(\"" + std::string(c.text) + "\"," +
                                std::to_string(c.x) + ",170,4294901760)");
        EXPECT_EQ(fake::Calls().back().format, "%d");
    }
}

TEST(Result, SpaceStillHeldFromTheRunMustBeReleasedFirst) {
    ResultRig r;
    // Entering treats Space as already down, so even the first of these frames is no new press.
    for (int i = 0; i < 3; ++i) {
        r.Frame("space");
    }
    EXPECT_EQ(r.title.entered, 1);  // only at start-up
    r.Frame("-");
    r.Frame("space");
    EXPECT_EQ(r.title.entered, 2);
    EXPECT_EQ(r.manager.currentKey, scene_keys::kTitle);
    EXPECT_EQ(fake::TextSize(), 128);  // stays in force after leaving
}

}  // namespace

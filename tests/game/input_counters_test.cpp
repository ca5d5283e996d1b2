#include "app/game/input_counters.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "platform/input.h"

namespace {

struct Step {
    bool space;     // keyboard Space (bound to "button1")
    int pad1;       // pad 1 state bits (16 = button 1, also bound to "button1")
    int pad2;       // pad 2 state bits (bound to nothing)
    int spaceKey;   // expected KeyCounters[57]
    int pad1Bit4;   // expected PadCounters[0][4]
    int pad2Bit4;   // expected PadCounters[1][4]
    int pad1Bit15;  // expected PadCounters[0][15] (button 12, used by no action)
    int action;     // expected ActionCounters["button1"]
    int previous;   // expected PreviousActionCounters["button1"]
};

// One continuous sequence of frames: key alone, release, key and pad together, pad alone,
// pads 2 and high bits that no action follows.
const Step kSteps[] = {
    {true, 0, 0, 1, 0, 0, 0, 1, 0},
    {true, 0, 0, 2, 0, 0, 0, 2, 1},
    {true, 0, 0, 3, 0, 0, 0, 3, 2},
    {false, 0, 0, 0, 0, 0, 0, 0, 3},  // first released frame keeps the hold's length
    {false, 0, 0, 0, 0, 0, 0, 0, 0},
    {true, 16, 0, 1, 1, 0, 0, 2, 1},  // key and pad: two steps in one frame
    {true, 16, 0, 2, 2, 0, 0, 4, 3},
    {false, 16 | 32768, 0, 0, 3, 0, 1, 5, 4},
    {false, 32768, 16, 0, 0, 1, 2, 0, 5},  // pad 2 is counted but drives nothing
    {false, 0, 16, 0, 0, 2, 0, 0, 0},
    {false, 0, 0, 0, 0, 0, 0, 0, 0},
};

TEST(InputCounters, CountHoldsOfKeysPadBitsAndActionsFrameByFrame) {
    fake::Reset();
    input::InputCounters counters;
    const int button1 = input::ActionIndex("button1");
    ASSERT_EQ(button1, 4);
    int frame = 0;
    for (const Step& s : kSteps) {
        ++frame;
        fake::SetKeyHeld(platform::key::kSpace, s.space);
        fake::SetPadState(1, s.pad1);
        fake::SetPadState(2, s.pad2);
        counters.UpdateInputCounters();
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        EXPECT_EQ(counters.KeyCounters[57], s.spaceKey);
        EXPECT_EQ(counters.PadCounters[0][4], s.pad1Bit4);
        EXPECT_EQ(counters.PadCounters[1][4], s.pad2Bit4);
        EXPECT_EQ(counters.PadCounters[0][15], s.pad1Bit15);
        EXPECT_EQ(counters.ActionCounters[button1], s.action);
        EXPECT_EQ(counters.PreviousActionCounters[button1], s.previous);
    }
}

TEST(InputCounters, EveryActionFollowsItsKeyAndItsPadOneBit) {
    const struct {
        const char* action;
        int key;
        int padBit;
    } kBindings[] = {{"down", 208, 1},      {"left", 203, 2},      {"right", 205, 4},
                     {"up", 200, 8},        {"button1", 57, 16},   {"button2", 45, 32},
                     {"button3", 46, 64},   {"button4", 47, 128},  {"button5", 30, 256},
                     {"button6", 31, 512},  {"button7", 32, 1024}, {"button8", 33, 2048},
                     {"button9", 16, 4096}, {"button10", 17, 8192}};
    for (const auto& b : kBindings) {
        SCOPED_TRACE(b.action);
        const int a = input::ActionIndex(b.action);
        ASSERT_GE(a, 0);
        fake::Reset();
        input::InputCounters counters;
        fake::SetKeyHeld(b.key, true);
        counters.UpdateInputCounters();
        EXPECT_EQ(counters.ActionCounters[a], 1);
        fake::ReleaseAllKeys();
        fake::SetPadState(1, b.padBit);
        counters.UpdateInputCounters();
        EXPECT_EQ(counters.ActionCounters[a], 2);
        // No other action moved.
        int others = 0;
        for (int i = 0; i < input::kActionCount; ++i) {
            others += i == a ? 0 : counters.ActionCounters[i];
        }
        EXPECT_EQ(others, 0);
    }
}

TEST(InputCounters, PadMasksArePowersOfTwo) {
    for (int j = 0; j < input::kPadBitCount; ++j) {
        EXPECT_EQ(input::PadMasks[j], 1 << j);
    }
}

}  // namespace

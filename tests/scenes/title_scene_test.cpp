/*
 * Drives the title scene frame by frame with scripted keys on the fake platform, then compares its
 * public state and the recorded platform calls with what is expected. A script passes through
 * Play, which sets the keys of one frame, updates and draws the title, and stops once the manager
 * has moved on. The title, the manager and the run record live together in one world that Fresh
 * rebuilds, while the fake's call log is shared by all of them. Tests therefore clear the log
 * whenever earlier calls would blur the comparison.
 */
#include "scenes/title/title_scene.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/game_files.h"
#include "app/run_record.h"
#include "app/scene_keys.h"
#include "scene_rig.h"

namespace {

using Strings = std::vector<std::string>;

class Title : public ::testing::Test {
protected:
    // Each test starts with the title already entered, and its loading calls are still in the log.
    void SetUp() override { Fresh(); }

    // A new manager and scenes, as at start-up: the title is entered.
    void Fresh() {
        // Has to come before AddScene: entering the title records the loads that the first test
        // reads back.
        fake::Reset();
        world = std::make_unique<World>();
        world->record.Difficulty = -7;  // proves the title writes it
        // Adding the first scene is enough to enter it, so no ChangeScene follows. The title goes
        // in first for that reason.
        world->manager.AddScene(&world->title, scene_keys::kTitle);
        world->manager.AddScene(&world->game, scene_keys::kGameMain);
    }

    // Runs one Update and Draw per frame of the script, as the frame loop does, while the title
    // is current.
    void Play(const std::string& script) {
        for (const std::string& frame : rig::Frames(script)) {
            // Checked before a frame, not after Update, so the frame that changes scene still
            // draws the title. Later tokens are dropped: in "z - - space space space" the fifth
            // frame changes scene and the sixth never runs.
            if (manager().currentKey != scene_keys::kTitle) {
                break;
            }
            // Replaces the keys of the frame before, so a key held for three frames must stand in
            // three tokens.
            rig::HoldKeys(frame);
            title().Update();
            title().Draw();
        }
    }

    // The manager is given the scenes' addresses, so they are kept side by side on the heap and
    // live as long as it does. The record is declared before the title, which is constructed from
    // it.
    struct World {
        RunRecord record;
        SceneManager manager;
        TitleScene title{record};
        rig::StandInScene game;
    };
    std::unique_ptr<World> world;
    SceneManager& manager() { return world->manager; }
    TitleScene& title() { return world->title; }
    rig::StandInScene& game() { return world->game; }
};

TEST_F(Title, EnterLoadsInOrderAndStartsTheMusicWithItsLoopPosition) {
    EXPECT_EQ(fake::CallStrings({"SetWindowClientSize", "LoadSoundFile", "LoadImageFile",
                                 "SetSoundLoopPosition", "PlaySoundHandle"}),
              (Strings{"SetWindowClientSize(480,640)",
                       "LoadSoundFile(" + rig::Quoted(game_files::kMenuBlip) + ",3,-1)",
                       "LoadSoundFile(" + rig::Quoted(game_files::kTitleMusic) + ",3,-1)",
                       "LoadImageFile(" + rig::Quoted(game_files::kTitleArt) + ",0)",
                       "LoadImageFile(" + rig::Quoted(game_files::kEasyButton) + ",0)",
                       "LoadImageFile(" + rig::Quoted(game_files::kHardButton) + ",0)",
                       "LoadImageFile(" + rig::Quoted(game_files::kPressAnyKey) + ",0)",
                       "LoadImageFile(" + rig::Quoted(game_files::kDifficultyHighlight) + ",0)",
                       "SetSoundLoopPosition(" +
                           std::to_string(game_files::kTitleMusic.loopMilliseconds) + ",1)",
                       "PlaySoundHandle(" + rig::Quoted(game_files::kTitleMusic) + ",1,3,1)"}));
    EXPECT_EQ(title().state, TitleState::PressAnyKey);
    // The flag starts true, yet an idle first frame is no release: the first input case stays on
    // the prompt.
    EXPECT_TRUE(title().lastInputTest);
}

struct InputCase {
    const char* name;
    const char* script;  // one token per frame
    TitleState state;
    int cursor;
    // Counts menu blips after entry: one for leaving the prompt, one per frame for each direction
    // held, one for confirming. "z - right left - space" gives 1 + 1 + 1 + 1 = 4.
    int buttonSounds;
    bool changed;  // the driving scene was entered
};

// Cases are independent, each played in a fresh world. A confirming space only sets the start
// state; the scene changes one frame later, so a case ending on its first space expects no change.
const InputCase kInputCases[] = {
    {"nothing held stays on the prompt", "- - - - - - - - - -", TitleState::PressAnyKey, 0, 0,
     false},
    {"a key held changes nothing until it is let go", "z z z z", TitleState::PressAnyKey, 0, 0,
     false},
    {"press and release moves to the choice", "z z -", TitleState::ChooseDifficulty, 0, 1, false},
    {"a key held at entry counts as a press", "space -", TitleState::ChooseDifficulty, 0, 1, false},
    {"release while another input is held does nothing", "z z+mouse mouse", TitleState::PressAnyKey,
     0, 0, false},
    {"pad button counts", "pad -", TitleState::ChooseDifficulty, 0, 1, false},
    {"mouse button counts", "mouse -", TitleState::ChooseDifficulty, 0, 1, false},
    {"caps lock does not count", "caps caps -", TitleState::PressAnyKey, 0, 0, false},
    {"space on the first frame of the choice is not taken", "z - space space space",
     TitleState::ChooseDifficulty, 0, 1, false},
    {"space after a release starts easy", "z - - space", TitleState::StartEasy, 0, 2, false},
    {"the next frame changes scene", "z - - space -", TitleState::StartEasy, 0, 2, true},
    {"right then space starts hard", "z - right - space -", TitleState::StartHard, 1, 3, true},
    {"right then left comes back to easy", "z - right left - space", TitleState::StartEasy, 0, 4,
     false},
    {"left and right held together end on hard, two sounds", "z - left+right",
     TitleState::ChooseDifficulty, 1, 3, false},
    {"a held direction sounds every frame", "z - right right right", TitleState::ChooseDifficulty,
     1, 4, false},
    {"space held through the choice is one press", "z - - space space space", TitleState::StartEasy,
     0, 2, true},
};

TEST_F(Title, InputSequences) {
    for (const InputCase& c : kInputCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Drops the calls made on entry, leaving those of the script.
        fake::ClearCalls();
        Play(c.script);
        EXPECT_EQ(title().state, c.state);
        EXPECT_EQ(title().difficultyCursor, c.cursor);
        EXPECT_EQ(
            rig::CountCalls("PlaySoundHandle(" + rig::Quoted(game_files::kMenuBlip) + ",0,1,1)"),
            c.buttonSounds);
        EXPECT_EQ(game().entered == 1, c.changed);
        EXPECT_EQ(manager().currentKey, c.changed ? scene_keys::kGameMain : scene_keys::kTitle);
    }
}

TEST_F(Title, ConfirmedChoiceWritesDifficultyBeforeTheChangeAndStopsTheMusic) {
    for (int hard = 0; hard <= 1; ++hard) {
        Fresh();
        // Both scripts stop on the confirming frame, when the record must still hold the -7 from
        // Fresh.
        Play(hard == 1 ? "z - right - space" : "z - - space");
        EXPECT_EQ(world->record.Difficulty, -7);
        fake::ClearCalls();
        // One more frame makes the change, even with space still held. The record then holds 0 for
        // easy or 1 for hard.
        Play("space");
        EXPECT_EQ(world->record.Difficulty, hard);
        EXPECT_EQ(game().entered, 1);
        // Exit stopped the title music; the title still drew itself alone this frame.
        EXPECT_EQ(fake::CallStrings({"StopSoundHandle", "DrawImageCentered", "SetBlend"}),
                  (Strings{"StopSoundHandle(" + rig::Quoted(game_files::kTitleMusic) + ",1)",
                           "DrawImageCentered(240,320,1,0," +
                               std::to_string(fake::HandleOfPath(game_files::kTitleArt.path)) +
                               ",1,0)"}));
    }
}

TEST_F(Title, DrawShowsPromptUnderBlendThenTheChoiceWithTheCursorUnderneath) {
    fake::ClearCalls();
    // A single frame with the key still down: the prompt is showing and its ramp stands at 1.
    Play("z");
    const int titleImage = fake::HandleOfPath(game_files::kTitleArt.path);
    const int prompt = fake::HandleOfPath(game_files::kPressAnyKey.path);
    auto at = [](int x, int y, int h) {
        return "DrawImageCentered(" + std::to_string(x) + "," + std::to_string(y) + ",1,0," +
               std::to_string(h) + ",1,0)";
    };
    EXPECT_EQ(fake::CallStrings({"DrawImageCentered", "SetBlend"}),
              (Strings{at(240, 320, titleImage), "SetBlend(1,1)", at(240, 470, prompt),
                       "SetBlend(0,0)"}));
    const int easy = fake::HandleOfPath(game_files::kEasyButton.path);
    const int hard = fake::HandleOfPath(game_files::kHardButton.path);
    const int cursor = fake::HandleOfPath(game_files::kDifficultyHighlight.path);
    // The frames continue from the "z" above, so their order matters. "-" is the release that
    // opens the choice, drawn in that same frame with the cursor at easy; "right" then moves it to
    // hard.
    for (const char* frame : {"-", "right"}) {
        fake::ClearCalls();
        Play(frame);
        // The cursor shares its x with the button it marks, 140 or 340, and is expected before
        // both buttons so that they cover it.
        const int cursorX = std::string(frame) == "right" ? 340 : 140;
        EXPECT_EQ(fake::CallStrings({"DrawImageCentered", "SetBlend"}),
                  (Strings{at(240, 320, titleImage), at(cursorX, 520, cursor), at(140, 520, easy),
                           at(340, 520, hard)}));
    }
}

TEST_F(Title, PromptRampRunsA510FrameCycleInEveryState) {
    // Indexed by frame number from 1 to 1020, two full cycles; element 0 is not used.
    int alphas[1021];
    for (int frame = 1; frame <= 1020; ++frame) {
        Play(frame == 300 ? "z" : "-");  // leaves the prompt on frame 301: the ramp goes on
        alphas[frame] = title().promptAlpha;
    }
    EXPECT_EQ(title().state, TitleState::ChooseDifficulty);
    // Up to frame 255 the value equals the frame number, then it falls as 510 - frame: 254 at 256,
    // 1 at 509, 0 at 510. The peak and the zero each last one frame.
    EXPECT_EQ(alphas[1], 1);
    EXPECT_EQ(alphas[254], 254);
    EXPECT_EQ(alphas[255], 255);
    EXPECT_EQ(alphas[256], 254);
    EXPECT_EQ(alphas[509], 1);
    EXPECT_EQ(alphas[510], 0);
    EXPECT_EQ(alphas[511], 1);
    EXPECT_EQ(alphas[1020], 0);
}

TEST_F(Title, ReenteringResetsTheChoiceAndRestartsTheMusic) {
    Play("z - right - space -");
    // Makes sure there is a moved cursor to reset; otherwise the check for 0 below would prove
    // nothing.
    ASSERT_EQ(title().difficultyCursor, 1);
    fake::ClearCalls();
    // Called directly, not through the manager, whose current scene is now the driving one. The
    // log was just cleared, so the one music start counted below comes from this call.
    title().Enter();
    EXPECT_EQ(title().state, TitleState::PressAnyKey);
    EXPECT_EQ(title().difficultyCursor, 0);
    EXPECT_EQ(title().promptAlpha, 0);
    EXPECT_TRUE(title().promptRising);
    EXPECT_EQ(
        rig::CountCalls("PlaySoundHandle(" + rig::Quoted(game_files::kTitleMusic) + ",1,3,1)"), 1);
}

}  // namespace

// The real game run through marumichi-replay, checked from its trace, screenshots and sound.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/scene_keys.h"
#include "tests/replay/replay_files.h"

namespace {

using nlohmann::json;
using replay_test::OutputFolder;
using replay_test::ReadFile;
using replay_test::ReadTrace;
using replay_test::RunReplay;
using replay_test::ScriptPath;

// Gives the running test's full name, which the tests use to name their output folder. A
// parameterised test has slashes in its name, and a slash would be read as a folder boundary, so
// each becomes an underscore: "Difficulties/FullRun.GoesFrom.../easy" turns into
// "Difficulties_FullRun.GoesFrom..._easy". Call it from within a test body, because googletest has
// no current test info outside one.
std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        c = (c == '/') ? '_' : c;
    }
    return name;
}

// "Title:PressAnyKey", "GameMainForOne:2", "ResultForOne": where the game stood after a frame.
std::string Where(const json& line) {
    const std::string scene = line["scene"];
    // The title carries its state as a name and the driving scene as a number, hence the two ways
    // of building the suffix. Any other scene falls through to its bare name.
    if (scene == scene_keys::kTitle) {
        return scene + ":" + line["title"]["state"].get<std::string>();
    }
    if (scene == scene_keys::kGameMain) {
        return scene + ":" + std::to_string(line["game"]["state"].get<int>());
    }
    return scene;
}

// Looks through one frame's sound entries for a given operation on a given file. An entry is an
// array with the operation first and the file second; whatever follows those two is ignored. Both
// must match exactly, so "stop" and "play" of the same file in one frame are told apart.
bool HasSound(const json& line, const char* op, const char* file) {
    for (const json& s : line["sounds"]) {
        if (s[0] == op && s[1] == file) {
            return true;
        }
    }
    return false;
}

// The first frame at or after from whose Where is place, or -1.
int FirstFrame(const std::vector<json>& trace, const std::string& place, int from = 0) {
    // The result is a line index. It can be used as a frame number because the run test first
    // asserts that line f holds frame f.
    for (int f = from; f < static_cast<int>(trace.size()); ++f) {
        if (Where(trace[f]) == place) {
            return f;
        }
    }
    return -1;
}

// What one difficulty is expected to look like: the script that plays it and the settings the game
// must show on the frame where the driving scene first appears. A new difficulty needs a new entry
// in the instantiation below, not a new test.
struct RunCase {
    const char* name;
    const char* script;
    // 0 for the easy case and 1 for the hard one, compared with the trace's own difficulty value.
    int difficulty;
    // The title state that follows the choice, without the "Title:" prefix, which the test puts in
    // front.
    const char* startState;
    std::int64_t goalDistance;
    int maxSpeed;
    int obstacleSpawnDistance;
    double brakeDeceleration;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// RunCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.name;
}

// Holds no state of its own; it exists so that TEST_P can hand each test body a RunCase.
class FullRun : public ::testing::TestWithParam<RunCase> {};

// Title, choice, countdown, drive, finish, result and back to the title, in that order, with
// each step's own marks in the trace.
TEST_P(FullRun, GoesFromTheTitleThroughTheResultBackToTheTitle) {
    const RunCase& c = GetParam();
    // The test name ends in the case name, so the easy and hard runs ask for different folders.
    const std::string folder = OutputFolder(TestName());
    const std::string tracePath = folder + "/trace.jsonl";
    std::string errors;
    // The run needs no pictures, as everything checked below comes from the trace. A failed run
    // ends the test here, with the tool's own error text as the message.
    ASSERT_EQ(RunReplay({"--script", ScriptPath(c.script), "--video", "none", "--trace", tracePath},
                        &errors),
              0)
        << errors;
    const std::vector<json> trace = ReadTrace(tracePath);
    ASSERT_GT(trace.size(), 1u);
    // Ties line index to frame number. Later checks subtract indices to count frames, which would
    // be wrong if a frame were left out or written twice.
    for (std::size_t f = 0; f < trace.size(); ++f) {
        ASSERT_EQ(trace[f]["frame"], f);
    }

    // Squeezes each stretch of frames with the same place into one entry, so the list shows the
    // order of the changes and not how long each lasted. A place that is left and entered again is
    // listed twice, as the title is at both ends.
    std::vector<std::string> places;
    for (const json& line : trace) {
        if (places.empty() || places.back() != Where(line)) {
            places.push_back(Where(line));
        }
    }
    const std::vector<std::string> expected = {
        "Title:PressAnyKey", "Title:ChooseDifficulty", std::string("Title:") + c.startState,
        "GameMainForOne:0",  "GameMainForOne:1",       "GameMainForOne:2",
        "GameMainForOne:3",  "ResultForOne",           "Title:PressAnyKey"};
    // This has to be an ASSERT. It proves that each place looked up below occurs in the trace, so
    // FirstFrame can't return -1 there, and that each has a frame before it, so indices such as
    // choose - 1 and finish - 1 stay in range.
    ASSERT_EQ(places, expected) << "did the run reach its goal within the script?";

    // Start-up: the title music, no random number.
    EXPECT_TRUE(HasSound(trace[0], "play", "KWZc2.ogg")) << trace[0]["sounds"];
    EXPECT_TRUE(trace[0]["random"].empty());
    EXPECT_EQ(trace[0]["title"]["promptAlpha"], 0);
    EXPECT_EQ(trace[1]["title"]["promptAlpha"], 1);

    // The first release of z chooses, with the button sound.
    const int choose = FirstFrame(trace, "Title:ChooseDifficulty");
    EXPECT_EQ(trace[choose - 1]["keys"], json::array({"z"}));
    EXPECT_TRUE(trace[choose]["keys"].empty());
    EXPECT_TRUE(HasSound(trace[choose], "play", "button.mp3"));

    // Entering the run: the title music stops and the driving music starts in the same frame.
    const int enter = FirstFrame(trace, "GameMainForOne:0");
    EXPECT_TRUE(HasSound(trace[enter], "stop", "KWZc2.ogg")) << trace[enter]["sounds"];
    EXPECT_TRUE(HasSound(trace[enter], "play", "KWZc1.ogg")) << trace[enter]["sounds"];
    // The settings must already be in place in state 0, the single frame before the countdown
    // begins, so they are read from the entering frame.
    const json& game = trace[enter]["game"];
    EXPECT_EQ(trace[enter]["difficulty"], c.difficulty);
    EXPECT_EQ(game["goalDistance"], c.goalDistance);
    EXPECT_EQ(game["maxSpeed"], c.maxSpeed);
    EXPECT_EQ(game["obstacleSpawnDistance"], c.obstacleSpawnDistance);
    // Compared with no tolerance: the trace must write the number with enough digits for 0.2 or
    // 0.6 to be read back as the very same double.
    EXPECT_EQ(game["brakeDeceleration"].get<double>(), c.brakeDeceleration);
    // The bus starts at the same place for both difficulties, so these two values are not part of
    // RunCase.
    EXPECT_EQ(game["busX"], 240);
    EXPECT_EQ(game["busY"], 520);

    // 240 counted frames of countdown before driving starts.
    const int countdown = FirstFrame(trace, "GameMainForOne:1");
    const int driving = FirstFrame(trace, "GameMainForOne:2");
    // State 0 lasts exactly one frame.
    EXPECT_EQ(countdown, enter + 1);
    EXPECT_EQ(driving - countdown, 240);
    // The countdown covers the lines from countdown to driving - 1, which is 240 of them, and the
    // last one shows the counter at its full value.
    EXPECT_EQ(trace[driving - 1]["game"]["countdownFrames"], 240);

    // The finish: the first frame past the goal, with the goal sound; speed never above the cap.
    const int finish = FirstFrame(trace, "GameMainForOne:3");
    // Together these two lines fix the edge. On the easy course a frame standing at exactly 25000
    // must still be driving, and the finish needs at least 25001.
    EXPECT_LE(trace[finish - 1]["game"]["distance"].get<std::int64_t>(), c.goalDistance);
    EXPECT_GT(trace[finish]["game"]["distance"].get<std::int64_t>(), c.goalDistance);
    EXPECT_TRUE(HasSound(trace[finish], "play", "goal.mp3"));
    // An empty road would pass the other checks too, so the run must also have met at least one
    // obstacle on the way.
    bool sawObstacle = false;
    // Covers the driving frames alone: the countdown lies before the range and the finish frame is
    // left out.
    for (int f = driving; f < finish; ++f) {
        EXPECT_LE(trace[f]["game"]["speed"].get<double>(), c.maxSpeed) << "frame " << f;
        sawObstacle = sawObstacle || !trace[f]["game"]["obstacles"].empty();
    }
    EXPECT_TRUE(sawObstacle);

    // Space leaves the finish; the result holds the run's own frame count, which stopped at
    // the finish.
    const int result = FirstFrame(trace, "ResultForOne");
    // Space acts while it is down: it is still held on the first result frame. On the title, z
    // acts on the frame where it is no longer held.
    EXPECT_EQ(trace[result]["keys"], json::array({"space"}));
    // The game object can still be read in the result scene. Its count matching the one on the
    // finish frame shows that the clock stood still for as long as the finish picture was up.
    const std::int64_t runFrames = trace[result]["game"]["elapsedFrames"];
    EXPECT_EQ(trace[finish]["game"]["elapsedFrames"], runFrames);
    EXPECT_EQ(trace[result]["lastRunFrames"], runFrames);
    // The record is still 0 on the last finish frame, so it is filled in by the change to the
    // result scene and not by crossing the goal.
    EXPECT_EQ(trace[result - 1]["lastRunFrames"], 0);
    EXPECT_GT(runFrames, 0);

    // Back on the title with its music restarted.
    const int back = FirstFrame(trace, "Title:PressAnyKey", result);
    // The search for this frame starts at result, because the title is also the first place in the
    // trace; searching from 0 would find the start-up frame, which plays the same music.
    EXPECT_TRUE(HasSound(trace[back], "play", "KWZc2.ogg")) << trace[back]["sounds"];
    // Going back to the title must not clear the record, so the last line still holds it.
    EXPECT_EQ(trace.back()["lastRunFrames"], runFrames);
}

// The values follow the order of RunCase's fields. The lambda makes the case name the end of the
// test's name, so names must be unique and built from letters, digits and underscores, or
// googletest rejects them.
INSTANTIATE_TEST_SUITE_P(
    Difficulties, FullRun,
    ::testing::Values(RunCase{"easy", "easy.txt", 0, "StartEasy", 25000, 15, 350, 0.2},
                      RunCase{"hard", "hard.txt", 1, "StartHard", 50000, 30, 700, 0.6}),
    [](const auto& param) { return std::string(param.param.name); });

// The script is 12 frames long, so 0 and 3 cut it short and 14 runs two frames past its end.
// Frames beyond the script must be played with no key held.
TEST(Replay, FramesOptionCutsOrExtendsTheScriptWithNothingHeld) {
    const std::string folder = OutputFolder(TestName());
    struct Case {
        const char* frames;
        std::size_t lines;
    };
    for (const Case c : {Case{"0", 1}, Case{"3", 4}, Case{"14", 15}}) {
        // A file for each count, so no case can read the lines left by another.
        const std::string path = folder + "/trace-" + c.frames + ".jsonl";
        ASSERT_EQ(RunReplay({"--script", ScriptPath("press_release.txt"), "--frames", c.frames,
                             "--video", "none", "--trace", path}),
                  0);
        const std::vector<json> trace = ReadTrace(path);
        ASSERT_EQ(trace.size(), c.lines) << "--frames " << c.frames;
        for (std::size_t f = 1; f < trace.size(); ++f) {
            // press_release.txt: 5 z, 5 -, 1 space, 1 -
            const json held = f <= 5    ? json::array({"z"})
                              : f == 11 ? json::array({"space"})
                                        : json::array();
            EXPECT_EQ(trace[f]["keys"], held) << "frame " << f;
        }
    }
}

// Every line carries the same agreed keys, nothing more, so that tools reading traces can
// rely on them.
TEST(Replay, TraceLinesHaveExactlyTheAgreedKeys) {
    const std::string path = OutputFolder(TestName()) + "/trace.jsonl";
    ASSERT_EQ(RunReplay({"--script", ScriptPath("press_release.txt"), "--video", "none", "--trace",
                         path}),
              0);
    // Lists an object's keys in sorted order. Comparing whole lists catches an extra key as well
    // as a missing one, so adding a field to the trace means adding it here too.
    auto keysOf = [](const json& object) {
        std::vector<std::string> keys;
        for (const auto& item : object.items()) {
            keys.push_back(item.key());
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    // Takes the list by value so it can sort a braced list in place and return it. The expected
    // names can then stand below in whatever order reads best.
    auto sorted = [](std::vector<std::string> keys) {
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    const std::vector<std::string> top =
        sorted({"frame", "scene", "difficulty", "lastRunFrames", "keys", "title", "game", "result",
                "random", "sounds"});
    const std::vector<std::string> title =
        sorted({"state", "lastInputTest", "difficultyCursor", "promptAlpha", "promptRising"});
    const std::vector<std::string> game = sorted({"state",
                                                  "countdownFrames",
                                                  "distance",
                                                  "elapsedFrames",
                                                  "goalDistance",
                                                  "maxSpeed",
                                                  "obstacleSpawnDistance",
                                                  "speed",
                                                  "acceleration",
                                                  "brakeDeceleration",
                                                  "busX",
                                                  "busY",
                                                  "hitTimer",
                                                  "cutInTimer",
                                                  "cutInInKind",
                                                  "cutInOutKind",
                                                  "obstacleSpawnAcc",
                                                  "busStopSpawnAcc",
                                                  "buildingSpawnAcc",
                                                  "roadLineSpawnAcc",
                                                  "rightWasDown",
                                                  "leftWasDown",
                                                  "spaceWasDown",
                                                  "obstacles",
                                                  "busStops",
                                                  "buildings",
                                                  "roadLines"});
    const std::vector<json> trace = ReadTrace(path);
    // The 12 frames of the script and the start-up line.
    ASSERT_EQ(trace.size(), 13u);
    // The title, game and result objects are expected on each line, whichever scene is showing, so
    // a reader need not look at the scene before using them.
    for (const json& line : trace) {
        EXPECT_EQ(keysOf(line), top);
        EXPECT_EQ(keysOf(line["title"]), title);
        EXPECT_EQ(keysOf(line["game"]), game);
        EXPECT_EQ(keysOf(line["result"]), std::vector<std::string>{"spaceWasDown"});
        // The lists must be arrays even when nothing was held, drawn or played; a null or an
        // absent value fails here.
        EXPECT_TRUE(line["keys"].is_array() && line["random"].is_array() &&
                    line["sounds"].is_array());
        // is_number accepts whole and fractional numbers alike, so a standing bus may be written
        // as 0 or 0.0.
        EXPECT_TRUE(line["game"]["speed"].is_number());
        EXPECT_TRUE(line["title"]["promptRising"].is_boolean());
    }
}

// Same random seed and script: the same bytes in every file. The video layer does not change
// the game, and another random seed changes the course.
TEST(Replay, OutputDependsOnlyOnScriptAndRandomSeed) {
    const std::string folder = OutputFolder(TestName());
    // Plays the first 420 frames of the easy script and names the outputs by tag. ASSERT_EQ
    // returns from the lambda alone, which is why the lambda returns nothing; after a failed run
    // the test goes on to the comparisons.
    auto run = [&](const std::string& tag, const char* randomSeed, const char* video) {
        std::vector<std::string> args = {"--script", ScriptPath("easy.txt"),
                                         "--frames", "420",
                                         "--seed",   randomSeed,
                                         "--video",  video,
                                         "--trace",  folder + "/" + tag + ".jsonl",
                                         "--audio",  folder + "/" + tag + ".wav"};
        // Screenshots are asked for with the soft video layer alone, since the tool refuses them
        // without it. The value is wrapped in a string because comparing two char pointers would
        // compare addresses.
        if (std::string(video) == "soft") {
            args.insert(args.end(), {"--shots", folder + "/" + tag, "--shot-frames", "3,100,420"});
        }
        std::string errors;
        ASSERT_EQ(RunReplay(args, &errors), 0) << errors;
    };
    // Runs a and b are the same in all but their output names. The third run drops the video layer
    // and the fourth changes the seed, so each comparison below turns on one difference.
    run("a", "7", "soft");
    run("b", "7", "soft");
    run("none", "7", "none");
    run("other", "8", "none");
    // Each entry is a suffix to the tag: ".jsonl" gives the file a.jsonl, while "/frame-00003.png"
    // gives a picture inside the folder a.
    for (const char* file :
         {".jsonl", ".wav", "/frame-00003.png", "/frame-00100.png", "/frame-00420.png"}) {
        const std::string a = ReadFile(folder + "/a" + file);
        // Two empty files would count as equal, so the first must be shown to hold something.
        EXPECT_FALSE(a.empty()) << file;
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both files in full on a
        // difference, and some of them are binary.
        EXPECT_TRUE(a == ReadFile(folder + "/b" + file)) << file << " differs between two runs";
    }
    EXPECT_TRUE(ReadFile(folder + "/a.jsonl") == ReadFile(folder + "/none.jsonl"));
    EXPECT_TRUE(ReadFile(folder + "/a.wav") == ReadFile(folder + "/none.wav"));

    const std::vector<json> seven = ReadTrace(folder + "/a.jsonl");
    const std::vector<json> eight = ReadTrace(folder + "/other.jsonl");
    // 420 frames and the start-up line. Equal lengths also keep the index into eight in range in
    // the loop below.
    ASSERT_EQ(seven.size(), 421u);
    ASSERT_EQ(eight.size(), 421u);
    // drawn counts the numbers seed 7 produced. When the two runs look alike, it tells a stretch
    // that drew nothing from one where both seeds drew the same.
    int drawn = 0;
    bool differ = false;
    for (std::size_t f = 0; f < seven.size(); ++f) {
        drawn += static_cast<int>(seven[f]["random"].size());
        // Compares the numbers frame by frame; a single differing frame is enough.
        differ = differ || seven[f]["random"] != eight[f]["random"];
    }
    EXPECT_GT(drawn, 0) << "no random number drawn in 420 frames";
    EXPECT_TRUE(differ) << "--seed 7 and --seed 8 drew the same numbers";
}

// Each case must end with status 2 and one short line naming what was wrong. The numeric cases sit
// just past their limits: 4294967296 is one more than 32 unsigned bits hold, and 2147483648 one
// more than the largest frame count.
TEST(Replay, BadCommandLinesAndScriptsStopWithStatusTwo) {
    const std::string folder = OutputFolder(TestName());
    const std::string good = ScriptPath("press_release.txt");
    const std::string bad = ScriptPath("malformed.txt");
    const std::string empty = folder + "/empty.txt";
    // Has content but no steps. The temporary stream closes at the end of this statement, so the
    // text is on disk before the tool starts.
    std::ofstream(empty) << "# nothing to do\n";
    // Larger than a script may be, without taking the room.
    const std::string large = folder + "/large.txt";
    // resize_file works on an existing file, so an empty one is made first. 5 << 20 is 5 MiB, just
    // above the 4 MiB limit.
    std::ofstream(large).close();
    std::filesystem::resize_file(large, 5 << 20);
    // Opening a FIFO waits for its other end: the tool must never do that.
    const std::string fifo = folder + "/fifo";
    // mkfifo fails if the path already exists, so this relies on the folder not holding a FIFO
    // from an earlier run.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string shots = folder + "/shots";
    std::filesystem::create_directories(shots);
    // Uses the name the tool gives the picture of frame 3, with the number padded to five digits,
    // so the case asking for that shot runs into the FIFO.
    ASSERT_EQ(mkfifo((shots + "/frame-00003.png").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        std::string message;  // part of the error output
    };
    const Case cases[] = {
        {{}, "--script FILE is required"},
        {{"--script"}, "needs a value"},
        {{"--script", good, "--bogus", "1"}, "unknown option '--bogus'"},
        {{"--script", good, "--frames", "-1"}, "bad value '-1' for --frames"},
        {{"--script", good, "--frames", "12x"}, "bad value '12x' for --frames"},
        {{"--script", good, "--seed", "4294967296"}, "for --seed"},
        {{"--script", good, "--video", "gpu"}, "bad value 'gpu' for --video"},
        {{"--script", good, "--shots", folder}, "go together"},
        {{"--script", good, "--shot-frames", "1,2"}, "go together"},
        {{"--script", good, "--shots", folder, "--shot-frames", "1,,2"}, "for --shot-frames"},
        {{"--script", good, "--shots", folder, "--shot-frames", "0"}, "for --shot-frames"},
        {{"--script", good, "--video", "none", "--shots", folder, "--shot-frames", "1"},
         "needs --video soft"},
        {{"--script", folder + "/missing.txt"}, "missing.txt: cannot read the script"},
        {{"--script", bad}, bad + ":7: unknown key 'spcae'"},
        // Limits: no run lasts for ever, no script is read without end, nothing echoes raw.
        {{"--script", good, "--frames", "1000000000000000000"}, "bad value '1000000000000000000'"},
        {{"--script", good, "--frames", "2147483648"}, "(a whole number from 0 to 2147483647)"},
        {{"--script", good, "--shots", folder, "--shot-frames", "2147483648"}, "--shot-frames"},
        {{"--script", large}, large + ": larger than 4 MiB"},
        {{"--script", empty}, empty + ": no steps"},
        {{"--script", good, "--video", "\x1b]0;title\x07" + std::string(5000, 'v')},
         "bad value '\\x1B]0;title\\x07vvvvvvvvvvvvvvvvvvvvvvvvvvvvvv...' for --video"},
        {{"--script", good, "--video", "\xEF\xBB\xBFsoft\xC2\x9B"},
         "bad value '\\xEF\\xBB\\xBFsoft\\xC2\\x9B' for --video"},
        // Options that would do nothing, or less than they say.
        {{"--script", good, "--trace="}, "option --trace needs a value"},
        {{"--script", good, "--audio="}, "option --audio needs a value"},
        {{"--script", good, "--shots=", "--shot-frames", "1"}, "option --shots needs a value"},
        {{"--script", good, "--shots", folder, "--shot-frames", "3,13"},
         "--shot-frames 13 is past the end of the run (12 frames)"},
        {{"--script", good, "--frames", "2", "--shots", folder, "--shot-frames", "3"},
         "--shot-frames 3 is past the end of the run (2 frames)"},
        // Only regular files: anything else may block, or never end.
        {{"--script", fifo}, fifo + ": cannot read the script: not a regular file"},
        {{"--script", "/dev/zero"}, "/dev/zero: cannot read the script: not a regular file"},
        {{"--script", good, "--trace", fifo}, fifo + ": not a regular file"},
        {{"--script", good, "--audio", fifo}, fifo + ": not a regular file"},
        {{"--script", good, "--shots", shots, "--shot-frames", "3"},
         shots + "/frame-00003.png: not a regular file"},
    };
    // EXPECT is used throughout the loop, so one failing case doesn't hide the ones after it.
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_EQ(RunReplay(c.args, &errors, 30), 2) << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos)
            << "expected '" << c.message << "' in: " << errors;
        // One line, short, and nothing a terminal would act on.
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
        // Messages may carry a full path but not a full value: echoing the 5000 letters of the
        // --video case would break this limit.
        EXPECT_LT(errors.size(), 700u);
        EXPECT_EQ(errors.find('\x1b'), std::string::npos);
        // The cast is needed because char may be signed. A byte such as 0xC2 would then be
        // negative and never reach 0x80.
        EXPECT_TRUE(std::none_of(errors.begin(), errors.end(), [](char b) {
            return static_cast<unsigned char>(b) >= 0x80;
        })) << errors;
    }
}

// No output may overwrite the script or another output, however the two are spelled.
TEST(Replay, OutputsThatNameAnInputOrEachOtherAreRefused) {
    const std::string folder = OutputFolder(TestName());
    const std::string script = folder + "/script.txt";
    // The test works on a copy of the script and keeps its text, so each case can show that the
    // file came through unchanged.
    const std::string text = ReadFile(ScriptPath("press_release.txt"));
    std::ofstream(script) << text;
    const std::string linked = folder + "/linked.txt";
    // A hard link is a second name for the same file, so comparing paths, even resolved ones,
    // can't reveal the clash; the files themselves have to be compared.
    ASSERT_EQ(link(script.c_str(), linked.c_str()), 0);
    // The folder has to exist for "sub/.." to lead anywhere when the path is resolved.
    std::filesystem::create_directories(folder + "/sub");
    // Not created here. Two outputs with this name must be found to clash although there is no
    // file yet to compare.
    const std::string trace = folder + "/trace.jsonl";
    const std::string shots = folder + "/shots";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--trace", script}, "--trace names the same file as --script"},
        {{"--audio", linked}, "--audio names the same file as --script"},
        {{"--trace", folder + "/sub/../script.txt"}, "--trace names the same file as --script"},
        {{"--trace", trace, "--audio", trace}, "--audio names the same file as --trace"},
        {{"--trace", trace, "--audio", folder + "/./sub/../trace.jsonl"},
         "--audio names the same file as --trace"},
        {{"--trace", shots + "/frame-00003.png", "--shots", shots, "--shot-frames", "3"},
         "--trace names the same file as --shots' frame 3"},
        {{"--audio", shots, "--shots", shots, "--shot-frames", "3"},
         "--audio names the same file as --shots"},
    };
    for (const Case& c : cases) {
        // Every case shares the copied script as its input and adds its own outputs after it.
        std::vector<std::string> args = {"--script", script};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string errors;
        EXPECT_EQ(RunReplay(args, &errors, 30), 2) << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos)
            << "expected '" << c.message << "' in: " << errors;
        // The first newline must be the last character, so there is exactly one line. For empty
        // output both sides are the largest size_t and this holds; the message check before it
        // catches that.
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
        // Opening the script for writing would already empty it, so the refusal has to come before
        // any output is opened.
        EXPECT_EQ(ReadFile(script), text) << c.message;
        // A refused run leaves no trace file behind. This has to be checked before the good run
        // below, which creates that very file.
        EXPECT_FALSE(std::filesystem::exists(trace)) << c.message;
    }
    // Different files in the same folder are fine.
    std::string errors;
    EXPECT_EQ(RunReplay({"--script", script, "--trace", trace, "--audio", folder + "/run.wav",
                         "--shots", folder, "--shot-frames", "3"},
                        &errors, 60),
              0)
        << errors;
    // A run that succeeds must leave its input untouched as well.
    EXPECT_EQ(ReadFile(script), text);
}

// Help is given wherever it stands: after an unknown option, before a bad value, or beside a
// script name. Each of these would otherwise stop with status 2 or try to load a script.
TEST(Replay, HelpWinsOverOtherOptionsAndTellsTheExitStatuses) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"-h"},
                                               {"--script", "x", "--help"},
                                               {"--bogus", "--help"},
                                               {"--help", "--frames", "-1"}}) {
        std::string errors, output;
        EXPECT_EQ(RunReplay(args, &errors, 30, &output), 0) << args.back();
        // The usage text goes to the output and nothing to the errors.
        EXPECT_EQ(errors, "");
        // rfind with position 0 can match at the very start alone, so this is a prefix test.
        EXPECT_EQ(output.rfind("usage: marumichi-replay", 0), 0u) << output;
        // Looks for each status at the start of an indented line, so a digit elsewhere in the text
        // doesn't count.
        for (const char* status : {"0 ", "1 ", "2 "}) {
            EXPECT_NE(output.find(std::string("\n  ") + status), std::string::npos)
                << "no exit status " << status << "in: " << output;
        }
    }
}

}  // namespace

/*
 * Pins how key scripts, text lines of a frame count and key names, become steps and then held
 * keys. ParseScript turns text into steps and LoadScript does the same from a path; both return
 * false and fill an error string on failure. Steps are then played out frame by frame through
 * KeyCursor, or a step's mask is spread over a 256-byte keyboard by FillKeyboard. Many checks
 * compare whole messages, so rewording an error in the parser breaks tests here.
 */
#include "tools/replay/replay_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace {

using replay::KeyMask;

// The mask with only key k held. The tests below fix space as bit 0, right as bit 2 and z as bit
// 6; left, up, down and return are only shown to fill bits 1, 3, 4 and 5 between them.
KeyMask Bit(int k) {
    return KeyMask{1} << k;
}

TEST(ReplayScript, ReadsStepsSkippingCommentsAndBlankLines) {
    const char* text =
        "# a comment line\n"
        "5 z\n"
        "\n"
        "  3   -   # nothing held\r\n"
        "1 space+left+right+up+down+return\n"
        "\t2\tz+z\n"
        "7 right";  // no final newline
    replay::Script script;
    std::string error;
    ASSERT_TRUE(replay::ParseScript(text, "s.txt", script, error)) << error;
    // Seven lines of text give five steps: the comment line and the blank one add none.
    ASSERT_EQ(script.steps.size(), 5u);
    EXPECT_EQ(script.steps[0].frames, 5);
    EXPECT_EQ(script.steps[0].keys, Bit(6));
    EXPECT_EQ(script.steps[1].frames, 3);
    EXPECT_EQ(script.steps[1].keys, 0u);
    EXPECT_EQ(script.steps[2].keys, Bit(0) | Bit(1) | Bit(2) | Bit(3) | Bit(4) | Bit(5));
    // Naming a key twice is accepted and sets its bit once.
    EXPECT_EQ(script.steps[3].keys, Bit(6));
    EXPECT_EQ(script.steps[4].keys, Bit(2));
    // 5 + 3 + 1 + 2 + 7 frames.
    EXPECT_EQ(script.TotalFrames(), 18);
}

TEST(ReplayScript, CursorFollowsTheStepsAndHoldsNothingAfterThem) {
    replay::Script script;
    std::string error;
    ASSERT_TRUE(replay::ParseScript("2 z\n1 -\n3 space\n", "s", script, error));
    const KeyMask z = Bit(6), space = Bit(0);
    // The script lasts 2 + 1 + 3 = 6 frames; the last two entries are calls past its end.
    const KeyMask expected[] = {z, z, 0, space, space, space, 0, 0};
    replay::KeyCursor cursor(script);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(cursor.Next(), expected[i]) << "frame index " << i;
    }
}

TEST(ReplayScript, AScriptWithoutStepsIsAnError) {
    for (const char* text : {"", "\n# only a comment\n\n"}) {
        replay::Script script;
        std::string error;
        EXPECT_FALSE(replay::ParseScript(text, "s.txt", script, error)) << text;
        // No single line is at fault, so the message carries the name without a line number.
        EXPECT_EQ(error, "s.txt: no steps: a script holds lines of 'COUNT KEYS'");
    }
}

TEST(ReplayScript, LimitsKeepEveryScriptShortAndFinite) {
    const std::string tooMany =
        "s:2: the frames add up to more than 2147483647 (about 414 days "
        "of play)";
    // The total may reach 2147483647 but not pass it: 1000000000 + 1147483648 is one too many
    // though each count is valid alone, and the line that tips the sum is the one named. The
    // length limit counts a line's comment but not its newline: "1 z # " is 6 bytes, and 1018 dots
    // make 1024.
    struct Case {
        std::string text;
        std::string error;  // the whole message; empty when the script is good
    } cases[] = {
        {"2147483647 z\n", ""},
        {"2147483647 z\n1 -\n", tooMany},
        {"1000000000 z\n1147483648 -\n", tooMany},
        {"2147483648 z\n",
         "s:1: bad frame count '2147483648' (a whole number from 1 to 2147483647)"},
        {"1 z\n" + std::string(1025, '#') + "\n", "s:2: line longer than 1024 bytes"},
        {"1 z # " + std::string(1018, '.') + "\n", ""},  // 1024 bytes exactly
    };
    for (const Case& c : cases) {
        replay::Script script;
        std::string error;
        EXPECT_EQ(replay::ParseScript(c.text, "s", script, error), c.error.empty())
            << c.text.substr(0, 40);
        // Also checks that a good script leaves the error empty.
        EXPECT_EQ(error, c.error);
    }
}

TEST(ReplayScript, AFileLargerThanTheLimitIsNotReadToItsEnd) {
    const test_support::ScratchFolder folder("large-script");
    const std::filesystem::path large = folder.Path() / "script.txt";
    std::ofstream(large).close();
    // 16 GiB; the shift needs the wide type because 1 << 34 does not fit an int.
    std::filesystem::resize_file(large, std::uintmax_t{1} << 34);  // sparse: takes no room
    replay::Script script;
    std::string error;
    EXPECT_FALSE(replay::LoadScript(large.string(), script, error));
    EXPECT_EQ(error, large.string() + ": larger than 4 MiB; a script is at most that");
}

TEST(ReplayScript, OnlyRegularFilesAreRead) {
    // Endless, or waiting for a writer for ever: neither is opened for reading.
    const test_support::ScratchFolder folder("fifo-script");
    const std::string fifo = folder.File("script.txt");
    // Nothing ever opens the writing end, so a plain blocking open for reading would hang the test
    // rather than fail it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo}) {
        replay::Script script;
        std::string error;
        EXPECT_FALSE(replay::LoadScript(path, script, error));
        EXPECT_EQ(error, path + ": cannot read the script: not a regular file");
    }
}

TEST(ReplayScript, QuotedInputIsShortAndShowsControlBytes) {
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // "\x07bell" in one piece would read "07be" as the escape.
    struct Case {
        std::string text;
        const char* quoted;
    } cases[] = {
        {"spcae", "spcae"},
        {"\x1b[2J\x07"
         "bell",
         "\\x1B[2J\\x07bell"},
        {"tab\there\x7f", "tab\\x09here\\x7F"},
        {std::string(41, 'k'), "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk..."},
        // Bytes past ASCII too: a byte-order mark, a C1 control, or text the terminal may not
        // take as UTF-8.
        {"\xEF\xBB\xBF"
         "1 z",
         "\\xEF\\xBB\\xBF1 z"},
        {"\xC2\x9B"
         "2J\x9B",
         "\\xC2\\x9B2J\\x9B"},
        {"走れ", "\\xE8\\xB5\\xB0\\xE3\\x82\\x8C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replay::Quote(c.text), c.quoted);
    }
    // A malformed line quotes only a prefix of itself.
    replay::Script script;
    std::string error;
    EXPECT_FALSE(replay::ParseScript("5 " + std::string(1000, 'q'), "s", script, error));
    // The bad key name is 1000 bytes long, so the bound holds only if the message cuts it.
    EXPECT_LT(error.size(), 160u) << error;
}

TEST(ReplayScript, KeyboardGetsTheScanCodesOfTheHeldKeysOnly) {
    struct Case {
        const char* keys;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"space", {57}}, {"left", {203}}, {"right", {205}},
        {"up", {200}},   {"down", {208}}, {"return", {28}},
        {"z", {44}},     {"-", {}},       {"space+right", {57, 205}},
    };
    for (const Case& c : cases) {
        replay::Script script;
        std::string error;
        ASSERT_TRUE(replay::ParseScript(std::string("1 ") + c.keys, "s", script, error)) << error;
        std::uint8_t keys[256];
        // Filled with 9, neither held nor released, so an entry FillKeyboard leaves unwritten
        // fails the check below.
        std::fill(keys, keys + 256, std::uint8_t{9});
        replay::FillKeyboard(script.steps[0].keys, keys);
        for (int code = 0; code < 256; ++code) {
            const bool held = std::find(c.codes.begin(), c.codes.end(), code) != c.codes.end();
            EXPECT_EQ(keys[code], held ? 1 : 0) << c.keys << " scan code " << code;
        }
    }
}

TEST(ReplayScript, MalformedLineIsNamedWithItsNumber) {
    struct Case {
        const char* line;
        const char* reason;  // part of the message
    };
    // Names match by exact case, and "-" stands for no keys only when alone. The count of twenty
    // nines is past 64 bits, so it must be refused, not wrapped.
    const Case cases[] = {
        {"5", "COUNT KEYS"},
        {"z 5", "bad frame count"},
        {"0 z", "bad frame count"},
        {"-3 z", "bad frame count"},
        {"2.5 z", "bad frame count"},
        {"99999999999999999999 z", "bad frame count"},
        {"5 q", "unknown key 'q'"},
        {"5 Space", "unknown key 'Space'"},
        {"5 z+", "empty key name"},
        {"5 +z", "empty key name"},
        {"5 z++left", "empty key name"},
        {"5 z left", "without spaces"},
        {"5 -+z", "unknown key '-'"},
    };
    for (const Case& c : cases) {
        replay::Script script;
        std::string error;
        // The bad line comes fourth, after a comment, a step and a blank line, so the number shows
        // that skipped lines are counted too. The lines around it are valid, leaving it the only
        // cause of failure.
        const std::string text = std::string("# header\n1 z\n\n") + c.line + "\n1 -\n";
        EXPECT_FALSE(replay::ParseScript(text, "drive.txt", script, error)) << c.line;
        // rfind from position 0 matches only at the very start, so this is a prefix test.
        EXPECT_EQ(error.rfind("drive.txt:4: ", 0), 0u) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(ReplayScript, MissingFileOrFolderIsAnError) {
    for (const char* path : {"/nonexistent/script.txt", "/"}) {
        replay::Script script;
        std::string error;
        EXPECT_FALSE(replay::LoadScript(path, script, error)) << path;
        // Only the leading path is checked; the rest of the message is left open.
        EXPECT_EQ(error.rfind(path, 0), 0u) << error;
    }
}

}  // namespace

// The scan-code table and the headless keyboard.
#include "platform/input.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>

#include "platform/headless.h"
#include "platform/sdl/scan_codes.h"
#include "platform/window.h"

namespace {

using platform::detail::kDirectInputOfScancode;
using platform::detail::kScanCodePairs;

// Looks a scan code up in the table by plain index with no range check, so the code must be below
// the table's size. The tests below take 0 to mean that a key has no code.
int Direct(SDL_Scancode code) {
    return kDirectInputOfScancode[std::size_t(code)];
}

// The expected numbers are DirectInput key codes. A right-hand or keypad twin often has its
// partner's code plus 128: left Ctrl is 29 and right Ctrl 157, Return is 28 and keypad Enter 156.
// Two scan codes may lead to one code, as LANG1 and INTERNATIONAL2 both give 112.
TEST(ScanCodes, KnownKeys) {
    struct Case {
        SDL_Scancode sdl;
        int direct;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_1, 2},
        {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_Q, 16},
        {SDL_SCANCODE_W, 17},
        {SDL_SCANCODE_A, 30},
        {SDL_SCANCODE_S, 31},
        {SDL_SCANCODE_D, 32},
        {SDL_SCANCODE_F, 33},
        {SDL_SCANCODE_X, 45},
        {SDL_SCANCODE_C, 46},
        {SDL_SCANCODE_V, 47},
        {SDL_SCANCODE_Z, 44},
        {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_P, 25},
        {SDL_SCANCODE_L, 38},
        {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_CAPSLOCK, 58},
        {SDL_SCANCODE_F1, 59},
        {SDL_SCANCODE_F10, 68},
        {SDL_SCANCODE_F11, 87},
        {SDL_SCANCODE_F12, 88},
        {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_LCTRL, 29},
        {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_LALT, 56},
        {SDL_SCANCODE_RALT, 184},
        {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_KP_0, 82},
        {SDL_SCANCODE_KP_DIVIDE, 181},
        {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205},
        {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_HOME, 199},
        {SDL_SCANCODE_PAGEDOWN, 209},
        {SDL_SCANCODE_DELETE, 211},
        {SDL_SCANCODE_LGUI, 219},
        {SDL_SCANCODE_APPLICATION, 221},
        // The Japanese keys of a 109-key keyboard.
        {SDL_SCANCODE_INTERNATIONAL1, 115},  // Ro
        {SDL_SCANCODE_INTERNATIONAL2, 112},  // Kana
        {SDL_SCANCODE_INTERNATIONAL3, 125},  // Yen
        {SDL_SCANCODE_INTERNATIONAL4, 121},  // Convert
        {SDL_SCANCODE_INTERNATIONAL5, 123},  // NoConvert
        {SDL_SCANCODE_LANG5, 148},           // Zenkaku/Hankaku: Kanji
        {SDL_SCANCODE_LANG1, 112},
        {SDL_SCANCODE_LANG2, 148},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Direct(c.sdl), c.direct) << SDL_GetScancodeName(c.sdl);
    }
}

// LANG1 and LANG2 stay out of the set because they repeat the codes of INTERNATIONAL2 and LANG5,
// which would count as a clash here.
TEST(ScanCodes, EveryKeyOfAFullKeyboardHasADistinctCode) {
    // The 104 keys of a US keyboard and the extra keys of a Japanese one.
    std::set<SDL_Scancode> keyboard;
    for (int code = SDL_SCANCODE_A; code <= SDL_SCANCODE_KP_PERIOD; ++code) {
        keyboard.insert(SDL_Scancode(code));
    }
    for (int code = SDL_SCANCODE_LCTRL; code <= SDL_SCANCODE_RGUI; ++code) {
        keyboard.insert(SDL_Scancode(code));
    }
    for (SDL_Scancode code :
         {SDL_SCANCODE_APPLICATION, SDL_SCANCODE_NONUSBACKSLASH, SDL_SCANCODE_INTERNATIONAL1,
          SDL_SCANCODE_INTERNATIONAL2, SDL_SCANCODE_INTERNATIONAL3, SDL_SCANCODE_INTERNATIONAL4,
          SDL_SCANCODE_INTERNATIONAL5, SDL_SCANCODE_LANG5}) {
        keyboard.insert(code);
    }
    // The first range above has already put this key in, so it can only be taken out after that
    // loop.
    keyboard.erase(SDL_SCANCODE_NONUSHASH);  // the ISO key that shares Backslash's place
    std::map<int, SDL_Scancode> owner;
    for (SDL_Scancode code : keyboard) {
        int direct = Direct(code);
        EXPECT_NE(direct, 0) << SDL_GetScancodeName(code) << " has no code";
        // emplace leaves an existing entry alone, so on a clash the iterator still points at the
        // earlier key and the message can name both.
        auto [it, fresh] = owner.emplace(direct, code);
        EXPECT_TRUE(fresh) << SDL_GetScancodeName(code) << " and "
                           << SDL_GetScancodeName(it->second) << " share " << direct;
    }
    // Guards against a set that shrinks unnoticed: 96 keys from the first range, 8 modifiers and 8
    // listed keys, less the one erased, make 111.
    EXPECT_GE(keyboard.size(), 109u);
}

TEST(ScanCodes, EachScancodeIsListedOnce) {
    std::set<int> seen;
    for (const auto& pair : kScanCodePairs) {
        // Only the scan code must be unique; the DirectInput side may repeat.
        EXPECT_TRUE(seen.insert(int(pair.sdl)).second) << SDL_GetScancodeName(pair.sdl);
        EXPECT_NE(pair.direct, 0);
    }
}

class HeadlessKeys : public ::testing::Test {
protected:
    void SetUp() override {
        // Headless mode has to be chosen before the platform starts. If the start fails, the test
        // body is skipped but TearDown still runs.
        platform::UseHeadless(platform::HeadlessVideo::kNone, false);
        ASSERT_EQ(platform::StartPlatform(), 0);
    }
    void TearDown() override { platform::StopPlatform(); }

    // Passes a whole keyboard each time, with every key not listed set to 0. Codes must lie in 0
    // to 255, as they index the array unchecked.
    void Hold(std::initializer_list<int> codes) {
        std::uint8_t keys[256] = {};
        for (int code : codes) {
            keys[code] = 1;
        }
        platform::SetHeldKeys(keys);
    }
};

TEST_F(HeadlessKeys, HeldKeysAreWhatTheGameReads) {
    Hold({platform::key::kSpace, platform::key::kLeft});
    std::uint8_t keys[256];
    // 9 is neither held nor released, so a byte that ReadKeyboard fails to write shows up in the
    // loop below.
    std::fill(std::begin(keys), std::end(keys), std::uint8_t{9});
    EXPECT_EQ(platform::ReadKeyboard(keys), 0);
    for (int code = 0; code < 256; ++code) {
        bool held = code == platform::key::kSpace || code == platform::key::kLeft;
        EXPECT_EQ(keys[code], held ? 1 : 0) << code;
        EXPECT_EQ(platform::IsKeyHeld(code), held ? 1 : 0) << code;
    }
    // The codes just outside the array on either side must read as not held.
    EXPECT_EQ(platform::IsKeyHeld(-1), 0);
    EXPECT_EQ(platform::IsKeyHeld(256), 0);
    EXPECT_EQ(platform::PumpEvents(), 0);
}

// Bit 1 of sources selects the keyboard, so 6 ignores a held Space and 7 counts it. Lock keys are
// passed over, not a veto: Caps Lock with X still counts as input.
TEST_F(HeadlessKeys, AnyInputIgnoresLockAndInputMethodKeys) {
    struct Case {
        std::initializer_list<int> held;
        int sources;
        int expected;
    } cases[] = {
        {{}, 7, 0},
        {{platform::key::kCapsLock, platform::key::kKana, platform::key::kKanji}, 7, 0},
        {{platform::key::kCapsLock, platform::key::kX}, 7, 1},
        {{platform::key::kEscape}, 1, 1},
        {{255}, 1, 1},
        {{platform::key::kSpace}, 6, 0},  // pads and mouse only
        {{platform::key::kSpace}, 0, 0},
    };
    for (const Case& c : cases) {
        Hold(c.held);
        // Both sides are reduced to zero or non-zero, so the exact value returned for held input
        // is left open.
        EXPECT_EQ(platform::IsAnyInputHeld(c.sources) != 0, c.expected != 0)
            << "sources " << c.sources << ", keys held " << c.held.size();
    }
}

TEST_F(HeadlessKeys, NoPadsWithoutADevice) {
    // Runs from a negative number up to 5, and each must read as nothing pressed.
    for (int pad = -1; pad <= 5; ++pad) {
        EXPECT_EQ(platform::ReadPad(pad), 0) << pad;
    }
}

}  // namespace

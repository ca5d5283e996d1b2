// Keyboard, game pads and mouse. Keys are numbered by DirectInput scan codes.
#pragma once

#include <cstdint>

namespace platform {

namespace key {
constexpr int kEscape = 1;
constexpr int kQ = 16;
constexpr int kW = 17;
constexpr int kA = 30;
constexpr int kS = 31;
constexpr int kD = 32;
constexpr int kF = 33;
constexpr int kX = 45;
constexpr int kC = 46;
constexpr int kV = 47;
constexpr int kSpace = 57;
constexpr int kCapsLock = 58;
constexpr int kKana = 112;
constexpr int kKanji = 148;
constexpr int kUp = 200;
constexpr int kLeft = 203;
constexpr int kRight = 205;
constexpr int kDown = 208;
}  // namespace key

// Sources for IsAnyInputHeld.
constexpr int kInputKeyboard = 1;
constexpr int kInputPads = 2;
constexpr int kInputMouse = 4;
constexpr int kInputAny = kInputKeyboard | kInputPads | kInputMouse;

// Pad state bits.
constexpr int kPadDown = 1;
constexpr int kPadLeft = 2;
constexpr int kPadRight = 4;
constexpr int kPadUp = 8;
constexpr int kPadButton1 = 16;  // button k is 1 << (k + 3)

// Fills keys[code] with 1 for every key down and 0 for every key up. Returns 0.
int ReadKeyboard(std::uint8_t keys[256]);

// 1 when the key is down now, else 0.
int IsKeyHeld(int scanCode);

// Non-zero when anything of the selected sources is held (Caps Lock, Kana and Kanji do not count).
int IsAnyInputHeld(int sources);

// State bits of pad 1 to 4; 0 for a pad that is not connected.
int ReadPad(int padNumber);

}  // namespace platform

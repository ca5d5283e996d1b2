// Every character the game draws as text, at each size it draws them: start-up prepares these
// glyphs, and the face shipped on Windows and in the browser is cut down to these characters
// (tools/font), so a character drawn but missing here would show there as an empty box.
#pragma once

namespace drawn_text {

struct Characters {
    int size;                // as the scenes set it with SetTextSize
    const char* characters;  // UTF-8
};

inline constexpr Characters kAll[] = {
    // The driving read-outs: the distance and the elapsed seconds, which bus-stop bonuses can
    // take below zero.
    {24, "進んだ距離経過時間-0123456789"},
    // The result's time in seconds, negative too.
    {128, "-0123456789"},
};

}  // namespace drawn_text

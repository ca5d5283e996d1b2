// Text in the default font: bold fixed-pitch Japanese gothic, no anti-aliasing.
#pragma once

#include "platform/picture.h"

namespace platform {

// A character's height without internal leading, in pixels. The size in force stays until set
// again; setting it again does nothing.
void SetTextSize(int size);

// The scenes will draw these characters (UTF-8) at this size. Their glyphs are made ahead of
// time, while the game has a moment to spare, and the face is chosen to have them.
void PrepareText(int size, const char* characters);

// How far the pen moves over text (UTF-8) at the size in force, by the face's own advances, in
// pixels; 0 when no face draws text.
int TextWidth(const char* text);

// printf-style; the text is UTF-8. The top-left corner of the first cell is at (x, y).
void DrawTextFormatted(int x, int y, Colour colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace platform

// Pictures and drawing on the back buffer.
#pragma once

#include <cstdint>

namespace platform {

using Colour = std::uint32_t;

// 0xFF000000 + red * 65536 + green * 256 + blue.
constexpr Colour PackColor(int red, int green, int blue) {
    return 0xFF000000u + static_cast<Colour>(red) * 65536u + static_cast<Colour>(green) * 256u +
           static_cast<Colour>(blue);
}

void SetClearColor(int red, int green, int blue);
void ClearBackBuffer();

// Pictures loaded afterwards without an alpha channel treat this colour as transparent.
void SetTransparentColor(int red, int green, int blue);

// A handle >= 0, or -1 when the file is missing, unreadable or too large. The same path loaded
// again gives the same handle without decoding it again.
int LoadImageFile(const char* path, int flags);

// Cuts tileCount tiles of tileWidth x tileHeight, row by row from the top left, into handles.
// On failure every handle is -1 and the result is -1; on success the result is 0.
int LoadImageTiles(const char* path, int tileCount, int across, int down, int tileWidth,
                   int tileHeight, int* handles, int flags);

// Draws the whole picture centred on (x, y). Scale 1.0 is pixel-exact; other scales sample
// nearest-neighbour; scale <= 0 draws nothing. Handle -1 draws nothing.
void DrawImageCentered(int x, int y, double scale, double angle, int handle, int transparent,
                       int mirrored);

// Mode 0: no extra blending. Mode 1: later drawing at param / 255 of its own opacity.
void SetBlend(int mode, int param);

// Fills x1..x2-1, y1..y2-1 under the current blend mode.
void FillRect(int x1, int y1, int x2, int y2, Colour colour, int filled);

}  // namespace platform

// Pictures: loading with a cache, the transparent colour, and drawing on the back buffer.
#include "platform/picture.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sdl/backend.h"
#include "platform/sdl/load_failure.h"
#include "platform/sdl/png_header.h"

namespace platform {

namespace {

using detail::GetBackend;

// What a handle stands for: a rectangle of a sheet. A whole file is one picture; the tiles of a
// layout share one sheet.
struct Picture {
    int sheet = -1;  // index into Pictures::sheets
    SDL_Rect source{};
};

// One decoded file.
struct Sheet {
    SDL_Texture* texture = nullptr;  // null: decoded, but nothing to draw on
    int width = 0;
    int height = 0;
};

// All state of this module. The two vectors only grow until StopPictures, so a handle or sheet
// index stays good until then. Pointers and references into them do not: adding an element may
// move the rest.
struct Pictures {
    std::vector<Sheet> sheets;
    std::vector<Picture> pictures;  // indexed by handle
    std::unordered_map<std::string, int> fileHandles;
    std::unordered_map<std::string, std::vector<int>> tileHandles;  // empty: the layout failed
    std::unordered_set<std::string> failedPaths;  // never decoded again, never reported again
    // Grows with each decoding and returns to 0 only in StopPictures.
    std::uint64_t decodedBytes = 0;
    bool colourKeyed = false;
    Uint8 keyRed = 0, keyGreen = 0, keyBlue = 0;
    SDL_Color clear{0, 0, 0, 255};
};

// Built on first use and shared by all functions here.
Pictures& GetPictures() {
    static Pictures pictures;
    return pictures;
}

// On a big-endian machine the same bytes would read as 0xBBGGRRAA, and the colour masks below
// would pick the wrong parts.
static_assert(std::endian::native == std::endian::little, "pixels are read as 0xAARRGGBB words");

// Decoded pictures may hold this much memory in all: far above what the game's own pictures need
// (about 7 MiB), and enough for any one picture of the largest size we accept.
constexpr std::uint64_t kPictureBudgetBytes = std::uint64_t{256} * 1024 * 1024;

// Widened before multiplying, so large sides cannot wrap at 32 bits: 65536 x 65536 x 4 is 2^34. A
// 1024 x 1024 picture costs 4 MiB.
std::uint64_t DecodedBytes(std::uint32_t width, std::uint32_t height) {
    return std::uint64_t{width} * height * 4;
}

// The whole file, or nothing with the reason why.
std::vector<std::uint8_t> ReadWholeFile(const char* path, std::string& reason) {
    std::vector<std::uint8_t> bytes;
    // Asked first because fopen can succeed on a folder and would give no clear reason.
    reason = detail::FileProblem(path);
    if (!reason.empty()) {
        return bytes;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        return bytes;
    }
    constexpr long kLargestFile = 256L * 1024 * 1024;
    // Stays -1 when seeking fails, which ends as "unreadable" below. So does a size of 0, possible
    // if the file was emptied since the check above.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        size = std::ftell(file);
    }
    if (size > kLargestFile) {
        reason = "too large (" + std::to_string(size) + " bytes)";
    } else if (size <= 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        reason = "unreadable";
    } else {
        bytes.resize(static_cast<std::size_t>(size));
        // A short read empties the vector, because the caller takes an empty result as the failure
        // sign.
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            bytes.clear();
            reason = "unreadable";
        }
    }
    std::fclose(file);
    return bytes;
}

// A PNG cut short lacks the IEND chunk that closes every whole file.
bool EndsWithIend(const std::vector<std::uint8_t>& bytes) {
    constexpr std::uint8_t kIend[] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    // The size test comes first so that stepping back from the end stays inside the vector.
    return bytes.size() >= sizeof kIend &&
           std::equal(std::begin(kIend), std::end(kIend), bytes.end() - sizeof kIend);
}

// Decodes a PNG into 32-bit ARGB. Pictures without alpha take the transparent colour as alpha 0
// and everything else as opaque; pictures with alpha keep it. Null, with the reason, on failure.
SDL_Surface* DecodePicture(const char* path, std::string& reason) {
    std::vector<std::uint8_t> bytes = ReadWholeFile(path, reason);
    if (bytes.empty()) {
        return nullptr;
    }
    detail::PngSize size;
    // The size is read from the header alone, so an oversized picture is refused before any memory
    // is set aside for its pixels.
    if (!detail::ReadPngSize(bytes.data(), bytes.size(), &size)) {
        reason = bytes.size() < 33 && detail::HasPngSignature(bytes.data(), bytes.size())
                     ? "truncated"
                     : "not a PNG";
        return nullptr;
    }
    if (size.width > detail::kLargestPictureSide || size.height > detail::kLargestPictureSide) {
        reason = "too large (" + std::to_string(size.width) + " x " + std::to_string(size.height) +
                 " pixels; at most " + std::to_string(detail::kLargestPictureSide) + " a side)";
        return nullptr;
    }
    auto& pictures = GetPictures();
    const std::uint64_t need = DecodedBytes(size.width, size.height);
    // With 200 MiB already decoded, a picture needing 60 MiB is refused and one needing exactly 56
    // MiB still fits.
    if (pictures.decodedBytes + need > kPictureBudgetBytes) {
        reason = "too large for the memory left to pictures (" +
                 std::to_string(kPictureBudgetBytes >> 20) + " MiB in all)";
        return nullptr;
    }
    png_image image{};
    // libpng checks this field and refuses the image when it does not match.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        // Both libpng steps fail the same way: a missing end means a file cut short, otherwise
        // libpng's own message tells more. libpng frees its state itself when a step fails.
        reason = EndsWithIend(bytes) ? std::string("undecodable (") + image.message + ")"
                                     : std::string("truncated");
        return nullptr;
    }
    // Must be read before the format is overwritten below, since the format asked for has alpha
    // whatever the file had.
    const bool ownAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // In memory B, G, R, A: one 0xAARRGGBB word per pixel on a little-endian machine. The row
    // stride counts components, which are bytes here.
    image.format = PNG_FORMAT_BGRA;
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                       static_cast<int>(image.height), 32,
                                                       SDL_PIXELFORMAT_ARGB8888);
    if (argb == nullptr) {
        // Needed only here: reading has begun but will not be finished, so libpng still holds its
        // state.
        png_image_free(&image);
        reason = SDL_GetError();
        return nullptr;
    }
    if (png_image_finish_read(&image, nullptr, argb->pixels, argb->pitch, nullptr) == 0) {
        SDL_FreeSurface(argb);
        reason = EndsWithIend(bytes) ? std::string("undecodable (") + image.message + ")"
                                     : std::string("truncated");
        return nullptr;
    }
    // The key takes effect at decoding and is baked into the pixels. Key 255, 0, 255 is
    // 0x00FF00FF: a pixel 0xFFFF00FF becomes 0x00FF00FF and vanishes, while 0xFFFF00FE, one step
    // away, stays opaque.
    if (!ownAlpha) {
        std::uint32_t key = (std::uint32_t{pictures.keyRed} << 16) |
                            (std::uint32_t{pictures.keyGreen} << 8) | pictures.keyBlue;
        for (int y = 0; y < argb->h; ++y) {
            // Rows are found by the pitch, which may be wider than the pixels in them.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(argb->pixels) +
                                                         y * argb->pitch);
            for (int x = 0; x < argb->w; ++x) {
                std::uint32_t rgb = row[x] & 0x00FFFFFFu;
                row[x] = (pictures.colourKeyed && rgb == key) ? rgb : (rgb | 0xFF000000u);
            }
        }
    }
    // Counted only once decoding has succeeded; a refused or broken file uses none of the budget.
    pictures.decodedBytes += need;
    return argb;
}

// Registers a decoded picture as a sheet; the surface is released here.
int AddSheet(SDL_Surface* surface, std::string& reason) {
    auto& pictures = GetPictures();
    SDL_Texture* texture = nullptr;
    SDL_Renderer* renderer = GetBackend().renderer;
    // Without a renderer the sheet is still registered with its size, so loading hands out handles
    // and checks tile layouts as usual; drawing then skips it.
    if (renderer != nullptr) {
        texture = SDL_CreateTextureFromSurface(renderer, surface);
        if (texture == nullptr) {
            // The error text is copied before other SDL calls can replace it.
            reason = std::string("no texture for it (") + SDL_GetError() + ")";
            SDL_FreeSurface(surface);
            return -1;
        }
        // Enlarged pictures keep hard pixel edges instead of being smoothed.
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    pictures.sheets.push_back(Sheet{texture, surface->w, surface->h});
    SDL_FreeSurface(surface);
    return static_cast<int>(pictures.sheets.size()) - 1;
}

// The handle is the position in the vector, so the first picture gets 0 and -1 is free to mean
// failure.
int AddPicture(int sheet, SDL_Rect source) {
    auto& pictures = GetPictures();
    pictures.pictures.push_back(Picture{sheet, source});
    return static_cast<int>(pictures.pictures.size()) - 1;
}

// Null for a handle out of range, including the -1 of a failed load. The pointer holds only until
// the next AddPicture.
const Picture* FindPicture(int handle) {
    const auto& pictures = GetPictures();
    if (handle < 0 || handle >= static_cast<int>(pictures.pictures.size())) {
        return nullptr;
    }
    return &pictures.pictures[static_cast<std::size_t>(handle)];
}

// Colour is 0xRRGGBB and each cast keeps the low eight bits: 0xFF8040 gives 255, 128, 64.
void SetDrawColour(SDL_Renderer* renderer, Colour colour, Uint8 alpha) {
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(colour >> 16),
                           static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour), alpha);
}

}  // namespace

namespace detail {

// The opacity SetBlend asked for, or 255 when blending is off. SetBlend has already clamped the
// value, so the cast loses nothing.
Uint8 BlendAlpha() {
    const auto& backend = GetBackend();
    return backend.blendMode == 1 ? static_cast<Uint8>(backend.blendParam) : Uint8{255};
}

// Turns the transparent colour off until SetTransparentColor is called; nothing else is reset.
void StartPictures() {
    GetPictures().colourKeyed = false;
}

// Must run while the renderer still exists, since destroying a renderer frees its textures as
// well. The fresh state also forgets failed paths and the memory count, so files can be tried
// again; handles given out earlier must not be used any more.
void StopPictures() {
    auto& pictures = GetPictures();
    for (const Sheet& sheet : pictures.sheets) {
        if (sheet.texture != nullptr) {
            SDL_DestroyTexture(sheet.texture);
        }
    }
    pictures = Pictures{};
}

}  // namespace detail

void SetClearColor(int red, int green, int blue) {
    // Out-of-range parts go to the nearest end: 300 becomes 255 and -5 becomes 0.
    auto clamp = [](int value) { return static_cast<Uint8>(std::clamp(value, 0, 255)); };
    GetPictures().clear = SDL_Color{clamp(red), clamp(green), clamp(blue), 255};
}

void ClearBackBuffer() {
    SDL_Renderer* renderer = GetBackend().renderer;
    if (renderer == nullptr) {
        return;
    }
    const SDL_Color& clear = GetPictures().clear;
    // The draw colour is shared by the renderer, so it is set anew before each clear.
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer);
}

// Affects only files decoded afterwards; pictures already loaded keep the key they were decoded
// with. It has to be called before the loads that need it.
void SetTransparentColor(int red, int green, int blue) {
    auto& pictures = GetPictures();
    pictures.colourKeyed = true;
    pictures.keyRed = static_cast<Uint8>(std::clamp(red, 0, 255));
    pictures.keyGreen = static_cast<Uint8>(std::clamp(green, 0, 255));
    pictures.keyBlue = static_cast<Uint8>(std::clamp(blue, 0, 255));
}

namespace {

// The decoded picture of path as a new sheet, or -1: a path that failed once fails at once.
int LoadSheet(const char* path) {
    auto& pictures = GetPictures();
    // Checked before any file access, so a caller that retries every frame costs one lookup and
    // prints nothing more.
    if (pictures.failedPaths.count(path) != 0) {
        return -1;
    }
    std::string reason;
    SDL_Surface* surface = DecodePicture(path, reason);
    // AddSheet frees the surface whether it succeeds or not, so nothing is left to release here.
    int sheet = surface != nullptr ? AddSheet(surface, reason) : -1;
    if (sheet < 0) {
        pictures.failedPaths.emplace(path);
        detail::ReportLoadFailure("picture", path, reason);
    }
    return sheet;
}

}  // namespace

int LoadImageFile(const char* path, int) {
    if (!GetBackend().started || path == nullptr) {
        return -1;
    }
    auto& pictures = GetPictures();
    // Paths are compared as text: two spellings of one file are decoded and counted twice.
    if (auto found = pictures.fileHandles.find(path); found != pictures.fileHandles.end()) {
        return found->second;
    }
    const int sheet = LoadSheet(path);
    if (sheet < 0) {
        return -1;
    }
    // The reference stays good across AddPicture, which grows the other vector.
    const Sheet& whole = pictures.sheets[static_cast<std::size_t>(sheet)];
    int handle = AddPicture(sheet, SDL_Rect{0, 0, whole.width, whole.height});
    pictures.fileHandles.emplace(path, handle);
    return handle;
}

int LoadImageTiles(const char* path, int tileCount, int across, int down, int tileWidth,
                   int tileHeight, int* handles, int) {
    constexpr auto kLargestSide = static_cast<int>(detail::kLargestPictureSide);
    // Fills every slot with -1, so a caller that ignores the return value holds handles that draw
    // nothing.
    auto fail = [&] {
        for (int i = 0; handles != nullptr && i < tileCount; ++i) {
            handles[i] = -1;
        }
        return -1;
    };
    // The order matters: sizes are known to be positive before anything is divided by them, and
    // the divisions bound each product before across * down is computed. With a limit of 1000 and
    // tiles 300 wide, 3 across pass and 4 do not.
    if (!GetBackend().started || path == nullptr || handles == nullptr || tileCount <= 0 ||
        across <= 0 || down <= 0 || tileWidth <= 0 || tileHeight <= 0 ||
        across > kLargestSide / tileWidth || down > kLargestSide / tileHeight ||
        tileCount > across * down) {
        return fail();
    }
    auto& pictures = GetPictures();
    // The separators keep numbers from running together: 1 and 12 would otherwise look like 11 and
    // 2.
    std::string key = std::string(path) + '\n' + std::to_string(tileCount) + ',' +
                      std::to_string(across) + ',' + std::to_string(down) + ',' +
                      std::to_string(tileWidth) + ',' + std::to_string(tileHeight);
    if (auto found = pictures.tileHandles.find(key); found != pictures.tileHandles.end()) {
        if (found->second.empty()) {
            return fail();
        }
        std::copy(found->second.begin(), found->second.end(), handles);
        return 0;
    }
    // LoadSheet remembers failures but not successes, so the same file in another layout, or
    // loaded whole, is decoded again into a sheet of its own.
    const int sheet = LoadSheet(path);
    if (sheet < 0) {
        return fail();
    }
    const Sheet& whole = pictures.sheets[static_cast<std::size_t>(sheet)];
    std::vector<int> made;
    // A sheet larger than the grid is accepted and the rest is left unused.
    if (whole.width < across * tileWidth || whole.height < down * tileHeight) {
        detail::ReportLoadFailure(
            "picture", path,
            std::to_string(whole.width) + " x " + std::to_string(whole.height) +
                " pixels, too small for " + std::to_string(across) + " x " + std::to_string(down) +
                " tiles of " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight));
        // The empty list marks this layout as failed, so the next call neither decodes nor reports
        // again. The path itself is not marked, as another layout may fit.
        pictures.tileHandles.emplace(std::move(key), std::move(made));
        return fail();
    }
    for (int i = 0; i < tileCount; ++i) {
        // Tiles run left to right, then down: with 4 across and 32 x 32 tiles, tile 6 is column 2
        // of row 1, at 64, 32.
        SDL_Rect source{(i % across) * tileWidth, (i / across) * tileHeight, tileWidth, tileHeight};
        handles[i] = AddPicture(sheet, source);
        made.push_back(handles[i]);
    }
    pictures.tileHandles.emplace(std::move(key), std::move(made));
    return 0;
}

void DrawImageCentered(int x, int y, double scale, double, int handle, int transparent, int) {
    SDL_Renderer* renderer = GetBackend().renderer;
    const Picture* picture = FindPicture(handle);
    // Written as a negation so that a scale that is not a number is turned away too.
    if (renderer == nullptr || picture == nullptr || !(scale > 0.0)) {
        return;
    }
    SDL_Texture* texture = GetPictures().sheets[static_cast<std::size_t>(picture->sheet)].texture;
    if (texture == nullptr) {
        return;
    }
    Uint8 alpha = detail::BlendAlpha();
    // An opacity below 255 needs blending even when the caller asked for none, and the picture's
    // own alpha then counts as well.
    bool blend = transparent != 0 || alpha != 255;
    // The tiles of a sheet share its texture, so both settings are made afresh for each draw.
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(texture, alpha);
    const int w = picture->source.w;
    const int h = picture->source.h;
    if (scale == 1.0) {
        // Even sizes put the extra pixel right of and below the centre; a picture odd both ways
        // sits one pixel further up and left.
        int left = x - w / 2;
        int top = y - h / 2;
        if (w % 2 == 1 && h % 2 == 1) {
            left -= 1;
            top -= 1;
        }
        SDL_Rect target{left, top, w, h};
        SDL_RenderCopy(renderer, texture, &picture->source, &target);
        return;
    }
    double scaledWidth = scale * w;
    double scaledHeight = scale * h;
    // Turns away sizes too large to draw sensibly, and infinite ones.
    if (!(scaledWidth < 1e6 && scaledHeight < 1e6)) {
        return;
    }
    // Scaled pictures are centred in fractions, without the odd-size shift: 33 wide at 1.5 is
    // 49.5, so it starts 24.75 left of x.
    SDL_FRect target{static_cast<float>(x - scaledWidth / 2),
                     static_cast<float>(y - scaledHeight / 2), static_cast<float>(scaledWidth),
                     static_cast<float>(scaledHeight)};
    SDL_RenderCopyF(renderer, texture, &picture->source, &target);
}

// Stays in force for later draws until called again. A mode other than 1 means opaque, whatever
// param says.
void SetBlend(int mode, int param) {
    auto& backend = GetBackend();
    backend.blendMode = mode == 1 ? 1 : 0;
    backend.blendParam = std::clamp(param, 0, 255);
}

void FillRect(int x1, int y1, int x2, int y2, Colour colour, int filled) {
    SDL_Renderer* renderer = GetBackend().renderer;
    // The second corner lies outside the rectangle: 10, 10 to 20, 15 is 10 wide and 5 high. Empty
    // or reversed corners draw nothing.
    if (renderer == nullptr || x2 <= x1 || y2 <= y1) {
        return;
    }
    Uint8 alpha = detail::BlendAlpha();
    SDL_SetRenderDrawBlendMode(renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SetDrawColour(renderer, colour, alpha);
    // Keep far-off corners from overflowing the rectangle's int size.
    constexpr int kReach = 1 << 20;
    // Done after the corner test, on corners in order, so the sizes cannot turn negative; the
    // largest is 2 x 1048576.
    x1 = std::clamp(x1, -kReach, kReach);
    x2 = std::clamp(x2, -kReach, kReach);
    y1 = std::clamp(y1, -kReach, kReach);
    y2 = std::clamp(y2, -kReach, kReach);
    SDL_Rect rect{x1, y1, x2 - x1, y2 - y1};
    if (filled != 0) {
        SDL_RenderFillRect(renderer, &rect);
    } else {
        // The outline lies within the same rectangle the filled form covers.
        SDL_RenderDrawRect(renderer, &rect);
    }
}

}  // namespace platform

// Pictures: loading with a cache, the transparent colour, and drawing on the back buffer.
#include "platform/picture.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sdl/ahead/decode_ahead.h"
#include "platform/sdl/ahead/parked.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/load_failure.h"
#include "platform/sdl/picture/picture_decode.h"
#include "platform/sdl/picture/png_header.h"

namespace platform {

namespace {

using detail::DecodeAhead;
using detail::GetBackend;
using detail::GetDecodeAhead;

struct Picture {
    int sheet = -1;  // index into Pictures::sheets
    SDL_Rect source{};
};

// One decoded file. Its pixels wait here until there is a renderer to make its texture.
struct Sheet {
    SDL_Texture* texture = nullptr;
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    bool ownAlpha = false;
};

struct Pictures {
    std::vector<Sheet> sheets;
    std::vector<Picture> pictures;  // indexed by handle
    std::unordered_map<std::string, int> fileHandles;
    std::unordered_map<std::string, std::vector<int>> tileHandles;  // empty: the layout failed
    std::unordered_set<std::string> failedPaths;  // never decoded again, never reported again
    // Sheets made ahead of their first load from files decoded in the background.
    detail::Parked<int> aheadSheets;
    bool warmedUp = false;
    bool colourKeyed = false;
    Uint8 keyRed = 0, keyGreen = 0, keyBlue = 0;
    SDL_Color clear{0, 0, 0, 255};
};

Pictures& GetPictures() {
    static Pictures pictures;
    return pictures;
}

// A picture without alpha takes the transparent colour as alpha 0 and everything else as opaque.
void ApplyTransparentColour(detail::DecodedPicture& picture) {
    if (picture.ownAlpha) {
        return;
    }
    const auto& pictures = GetPictures();
    const std::uint32_t key = (std::uint32_t{pictures.keyRed} << 16) |
                              (std::uint32_t{pictures.keyGreen} << 8) | pictures.keyBlue;
    for (std::uint32_t& pixel : picture.pixels) {
        const std::uint32_t rgb = pixel & 0x00FFFFFFu;
        pixel = (pictures.colourKeyed && rgb == key) ? rgb : (rgb | 0xFF000000u);
    }
}

// Makes the sheet's texture when there is a renderer and it has none yet; false when it cannot.
bool MakeTexture(Sheet& sheet, std::string* reason = nullptr) {
    SDL_Renderer* renderer = GetBackend().renderer;
    if (sheet.texture != nullptr || renderer == nullptr || sheet.pixels.empty()) {
        return true;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, sheet.width, sheet.height);
    if (texture == nullptr ||
        SDL_UpdateTexture(texture, nullptr, sheet.pixels.data(), sheet.width * 4) != 0) {
        if (reason != nullptr) {
            *reason = std::string("no texture for it (") + SDL_GetError() + ")";
        }
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        return false;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    sheet.texture = texture;
    if (!GetBackend().keepPictures) {
        sheet.pixels = {};
    }
    return true;
}

// Registers a decoded picture as a sheet; -1 with the reason when no texture can be made for it.
int AddSheet(detail::DecodedPicture picture, std::string& reason) {
    auto& pictures = GetPictures();
    ApplyTransparentColour(picture);
    Sheet sheet{nullptr, std::move(picture.pixels), picture.width, picture.height,
                picture.ownAlpha};
    if (!MakeTexture(sheet, &reason)) {
        return -1;
    }
    const auto& backend = GetBackend();
    if (backend.headless && backend.headlessVideo == HeadlessVideo::kNone) {
        sheet.pixels = {};  // nothing will ever be drawn
    }
    pictures.sheets.push_back(std::move(sheet));
    return static_cast<int>(pictures.sheets.size()) - 1;
}

int AddPicture(int sheet, SDL_Rect source) {
    auto& pictures = GetPictures();
    pictures.pictures.push_back(Picture{sheet, source});
    return static_cast<int>(pictures.pictures.size()) - 1;
}

const Picture* FindPicture(int handle) {
    const auto& pictures = GetPictures();
    if (handle < 0 || handle >= static_cast<int>(pictures.pictures.size())) {
        return nullptr;
    }
    return &pictures.pictures[static_cast<std::size_t>(handle)];
}

void SetDrawColour(SDL_Renderer* renderer, Colour colour, Uint8 alpha) {
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(colour >> 16),
                           static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour), alpha);
}

}  // namespace

namespace detail {

Uint8 BlendAlpha() {
    const auto& backend = GetBackend();
    return backend.blendMode == 1 ? static_cast<Uint8>(backend.blendParam) : Uint8{255};
}

void StartPictures() {
    GetPictures().colourKeyed = false;
}

void StopPictures() {
    auto& pictures = GetPictures();
    for (const Sheet& sheet : pictures.sheets) {
        if (sheet.texture != nullptr) {
            SDL_DestroyTexture(sheet.texture);
        }
    }
    pictures = Pictures{};
    ForgetPictureBytes();
}

void DropPictureTextures() {
    auto& pictures = GetPictures();
    for (Sheet& sheet : pictures.sheets) {
        if (sheet.texture != nullptr) {
            SDL_DestroyTexture(sheet.texture);
            sheet.texture = nullptr;
        }
    }
    pictures.warmedUp = false;
}

bool MakeNextTexture() {
    if (GetBackend().renderer == nullptr) {
        return false;
    }
    for (Sheet& sheet : GetPictures().sheets) {
        if (sheet.texture == nullptr && !sheet.pixels.empty()) {
            MakeTexture(sheet);
            return true;
        }
    }
    return false;
}

bool WarmUpDrawing() {
    auto& pictures = GetPictures();
    SDL_Renderer* renderer = GetBackend().renderer;
    if (pictures.warmedUp || renderer == nullptr) {
        return false;
    }
    pictures.warmedUp = true;
    // Every way the game draws, once, into the back buffer, which the first frame clears before
    // anything is shown: a graphics driver that prepares its drawing code on first use does it
    // now rather than in a frame. Mesa's software driver (llvmpipe) compiles code for each kind
    // of draw, its size (a rectangle covering whole tiles, a part of a picture copied 1:1) and
    // its picture's (each side a power of two or not), 5 to 50 ms each, so these are the game's
    // draws at its sizes, with pictures of their own that are there whenever the renderer is:
    // one as large as the screen, one with the sides of the progress marker, and for the text
    // the two shapes of glyph whose sides are one a power of two and the other not (the result's
    // digits are 69 x 128), whatever face the machine has.
    struct Shape {
        int width, height;
        bool textOnly;  // drawn as text is: whole, 1:1, blended
    };
    const std::vector<std::uint32_t> white(std::size_t{kVisibleWidth} * kVisibleHeight,
                                           0xFFFFFFFFu);
    for (const auto [width, height, textOnly] :
         {Shape{kVisibleWidth, kVisibleHeight, false}, Shape{32, 32, false}, Shape{48, 32, true},
          Shape{32, 48, true}}) {
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STATIC, width, height);
        if (texture == nullptr ||
            SDL_UpdateTexture(texture, nullptr, white.data(), width * 4) != 0) {
            if (texture != nullptr) {
                SDL_DestroyTexture(texture);
            }
            continue;
        }
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        // Whole pictures, tiles (also partly off the screen) and scaled pictures, at full and
        // half opacity, blended or not; text is a white picture tinted, anywhere on the screen.
        const SDL_Rect whole{0, 0, width, height};
        const SDL_Rect anywhere{37, 101, width, height};
        const SDL_Rect tile{width / 4, height / 4, width / 2, height / 2};
        const SDL_Rect moved{-7, height / 2 + 3, width / 2, height / 2};
        const SDL_FRect scaled{0.5f, 0.5f, kVisibleWidth - 1.0f, kVisibleHeight - 1.0f};
        for (SDL_BlendMode blend : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
            if (textOnly && blend != SDL_BLENDMODE_BLEND) {
                continue;
            }
            for (Uint8 alpha : {Uint8{255}, Uint8{128}}) {
                for (Uint8 green : {Uint8{255}, Uint8{0}}) {
                    SDL_SetTextureBlendMode(texture, blend);
                    SDL_SetTextureAlphaMod(texture, alpha);
                    SDL_SetTextureColorMod(texture, 255, green, green);
                    SDL_RenderCopy(renderer, texture, nullptr, &whole);
                    SDL_RenderCopy(renderer, texture, nullptr, &anywhere);
                    if (!textOnly) {
                        SDL_RenderCopy(renderer, texture, &tile, &tile);
                        SDL_RenderCopy(renderer, texture, &tile, &moved);
                        SDL_RenderCopyF(renderer, texture, &tile, &scaled);
                    }
                }
            }
        }
        // Carried out before the picture goes.
        SDL_RenderFlush(renderer);
        SDL_DestroyTexture(texture);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 128);
    const SDL_Rect screen{0, 0, kVisibleWidth, kVisibleHeight};
    SDL_RenderFillRect(renderer, &screen);
    // Reading a pixel back makes the driver carry it all out now.
    const SDL_Rect one{0, 8, 1, 1};
    std::uint32_t pixel = 0;
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return true;
}

bool PrepareNextPicture() {
    if (GetBackend().renderer == nullptr) {
        return false;
    }
    return GetPictures().aheadSheets.MakeNext(
        GetDecodeAhead(), DecodeAhead::Kind::kPicture,
        [](DecodeAhead::Outcome& outcome) -> std::optional<int> {
            std::string reason;
            const int sheet = AddSheet(std::move(outcome.picture), reason);
            return sheet >= 0 ? std::optional<int>(sheet) : std::nullopt;
        });
}

}  // namespace detail

void SetClearColor(int red, int green, int blue) {
    auto clamp = [](int value) { return static_cast<Uint8>(std::clamp(value, 0, 255)); };
    GetPictures().clear = SDL_Color{clamp(red), clamp(green), clamp(blue), 255};
}

void ClearBackBuffer() {
    SDL_Renderer* renderer = detail::Renderer();
    if (renderer == nullptr) {
        return;
    }
    const SDL_Color& clear = GetPictures().clear;
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer);
}

void SetTransparentColor(int red, int green, int blue) {
    auto& pictures = GetPictures();
    // Sheets made ahead with another transparent colour are decoded again by their load.
    pictures.aheadSheets.DropIf(
        [&](int sheet) { return !pictures.sheets[static_cast<std::size_t>(sheet)].ownAlpha; });
    pictures.colourKeyed = true;
    pictures.keyRed = static_cast<Uint8>(std::clamp(red, 0, 255));
    pictures.keyGreen = static_cast<Uint8>(std::clamp(green, 0, 255));
    pictures.keyBlue = static_cast<Uint8>(std::clamp(blue, 0, 255));
}

namespace {

// The decoded picture of path as a sheet, or -1: a path that failed once fails at once. A file
// decoded in the background is taken from there, already a sheet when idle time made it one.
int LoadSheet(const char* path) {
    auto& pictures = GetPictures();
    if (pictures.failedPaths.count(path) != 0) {
        return -1;
    }
    if (std::optional<int> sheet = pictures.aheadSheets.Take(path)) {
        return *sheet;
    }
    DecodeAhead::Outcome outcome;
    if (GetDecodeAhead().Take(path, outcome) == DecodeAhead::Found::kNo) {
        outcome.ok = detail::DecodePictureFile(path, outcome.picture, outcome.reason);
    }
    int sheet = -1;
    if (outcome.ok) {
        sheet = AddSheet(std::move(outcome.picture), outcome.reason);
    }
    if (sheet < 0) {
        pictures.failedPaths.emplace(path);
        detail::ReportLoadFailure("picture", path, outcome.reason);
    }
    return sheet;
}

}  // namespace

int LoadImageFile(const char* path, int) {
    if (!detail::Started() || path == nullptr) {
        return -1;
    }
    auto& pictures = GetPictures();
    if (auto found = pictures.fileHandles.find(path); found != pictures.fileHandles.end()) {
        return found->second;
    }
    const int sheet = LoadSheet(path);
    if (sheet < 0) {
        return -1;
    }
    const Sheet& whole = pictures.sheets[static_cast<std::size_t>(sheet)];
    int handle = AddPicture(sheet, SDL_Rect{0, 0, whole.width, whole.height});
    pictures.fileHandles.emplace(path, handle);
    return handle;
}

int LoadImageTiles(const char* path, int tileCount, int across, int down, int tileWidth,
                   int tileHeight, int* handles, int) {
    constexpr auto kLargestSide = static_cast<int>(detail::kLargestPictureSide);
    auto fail = [&] {
        for (int i = 0; handles != nullptr && i < tileCount; ++i) {
            handles[i] = -1;
        }
        return -1;
    };
    if (!detail::Started() || path == nullptr || handles == nullptr || tileCount <= 0 ||
        across <= 0 || down <= 0 || tileWidth <= 0 || tileHeight <= 0 ||
        across > kLargestSide / tileWidth || down > kLargestSide / tileHeight ||
        tileCount > across * down) {
        return fail();
    }
    auto& pictures = GetPictures();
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
    const int sheet = LoadSheet(path);
    if (sheet < 0) {
        return fail();
    }
    const Sheet& whole = pictures.sheets[static_cast<std::size_t>(sheet)];
    std::vector<int> made;
    if (whole.width < across * tileWidth || whole.height < down * tileHeight) {
        detail::ReportLoadFailure(
            "picture", path,
            std::to_string(whole.width) + " x " + std::to_string(whole.height) +
                " pixels, too small for " + std::to_string(across) + " x " + std::to_string(down) +
                " tiles of " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight));
        pictures.tileHandles.emplace(std::move(key), std::move(made));
        return fail();
    }
    for (int i = 0; i < tileCount; ++i) {
        SDL_Rect source{(i % across) * tileWidth, (i / across) * tileHeight, tileWidth, tileHeight};
        handles[i] = AddPicture(sheet, source);
        made.push_back(handles[i]);
    }
    pictures.tileHandles.emplace(std::move(key), std::move(made));
    return 0;
}

void DrawImageCentered(int x, int y, double scale, double, int handle, int transparent, int) {
    SDL_Renderer* renderer = detail::Renderer();
    const Picture* picture = FindPicture(handle);
    if (renderer == nullptr || picture == nullptr || !(scale > 0.0)) {
        return;
    }
    Sheet& sheet = GetPictures().sheets[static_cast<std::size_t>(picture->sheet)];
    MakeTexture(sheet);
    SDL_Texture* texture = sheet.texture;
    if (texture == nullptr) {
        return;
    }
    Uint8 alpha = detail::BlendAlpha();
    bool blend = transparent != 0 || alpha != 255;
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
    if (!(scaledWidth < 1e6 && scaledHeight < 1e6)) {
        return;
    }
    SDL_FRect target{static_cast<float>(x - scaledWidth / 2),
                     static_cast<float>(y - scaledHeight / 2), static_cast<float>(scaledWidth),
                     static_cast<float>(scaledHeight)};
    SDL_RenderCopyF(renderer, texture, &picture->source, &target);
}

void SetBlend(int mode, int param) {
    auto& backend = GetBackend();
    backend.blendMode = mode == 1 ? 1 : 0;
    backend.blendParam = std::clamp(param, 0, 255);
}

void FillRect(int x1, int y1, int x2, int y2, Colour colour, int filled) {
    SDL_Renderer* renderer = detail::Renderer();
    if (renderer == nullptr || x2 <= x1 || y2 <= y1) {
        return;
    }
    Uint8 alpha = detail::BlendAlpha();
    SDL_SetRenderDrawBlendMode(renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SetDrawColour(renderer, colour, alpha);
    // Keep far-off corners from overflowing the rectangle's int size.
    constexpr int kReach = 1 << 20;
    x1 = std::clamp(x1, -kReach, kReach);
    x2 = std::clamp(x2, -kReach, kReach);
    y1 = std::clamp(y1, -kReach, kReach);
    y2 = std::clamp(y2, -kReach, kReach);
    SDL_Rect rect{x1, y1, x2 - x1, y2 - y1};
    if (filled != 0) {
        SDL_RenderFillRect(renderer, &rect);
    } else {
        SDL_RenderDrawRect(renderer, &rect);
    }
}

}  // namespace platform

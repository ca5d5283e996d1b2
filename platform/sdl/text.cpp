// Text in a bold fixed-pitch Japanese gothic face, without anti-aliasing. Each glyph is rendered
// once per size, white, into a texture of its own and tinted when drawn.
#include "platform/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/report.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/system.h"
#include "platform/sdl/utf8.h"

namespace platform {

namespace {

using detail::GetBackend;

constexpr int kDefaultTextSize = 16;
constexpr int kLargestTextSize = 1024;

struct Glyph {
    SDL_Texture* texture = nullptr;  // null for a glyph with no pixels
    int width = 0;
    int height = 0;
    int offsetX = 0;  // from the pen position to the texture's left edge
    int advance = 0;
};

struct Text {
    bool ttfStarted = false;
    bool faceLookedUp = false;
    detail::FontFace face;  // an empty path: no face installed, text draws nothing
    int size = kDefaultTextSize;
    std::unordered_map<int, TTF_Font*> fonts;         // by size
    std::unordered_map<std::uint64_t, Glyph> glyphs;  // by size << 32 | code point
    // What PrepareText announced: every character (the face must have them), and the glyphs
    // still to be made ahead of their first use.
    std::vector<std::uint32_t> characters;
    std::deque<std::pair<int, std::uint32_t>> toPrepare;
};

Text& GetText() {
    static Text text;
    return text;
}

TTF_Font* FontOfSize(int size) {
    auto& text = GetText();
    if (auto found = text.fonts.find(size); found != text.fonts.end()) {
        return found->second;
    }
    if (!text.faceLookedUp) {
        text.faceLookedUp = true;
        text.face = detail::FindFontFace(text.characters);
        if (!text.face.note.empty()) {
            Report("%s", text.face.note.c_str());
        }
    }
    TTF_Font* font = nullptr;
    if (!text.face.path.empty()) {
        // At 72 dots per inch a point is a pixel: the em square, the character height without
        // internal leading, is size pixels tall.
        font = TTF_OpenFontIndex(text.face.path.c_str(), size, text.face.index);
        if (font != nullptr) {
            TTF_SetFontHinting(font, TTF_HINTING_MONO);
            TTF_SetFontKerning(font, 0);
        }
    }
    text.fonts.emplace(size, font);
    return font;
}

// A semi-bold weight from a regular face: every pixel is repeated a little to its right.
// FreeType's own emboldening thickens strokes in both directions and clogs dense kanji at 24 px.
SDL_Surface* Embolden(SDL_Surface* glyph, int size) {
    const int spread = size / 24 > 1 ? size / 24 : 1;
    SDL_Surface* bold = SDL_CreateRGBSurfaceWithFormat(0, glyph->w + spread, glyph->h, 32,
                                                       SDL_PIXELFORMAT_ARGB8888);
    if (bold == nullptr) {
        return glyph;
    }
    SDL_FillRect(bold, nullptr, 0);
    for (int y = 0; y < glyph->h; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(glyph->pixels) + y * glyph->pitch);
        auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(bold->pixels) +
                                                    y * bold->pitch);
        for (int x = 0; x < glyph->w; ++x) {
            if ((from[x] >> 24) != 0) {
                for (int k = 0; k <= spread; ++k) {
                    to[x + k] = from[x];
                }
            }
        }
    }
    SDL_FreeSurface(glyph);
    return bold;
}

const Glyph* GlyphOf(TTF_Font* font, int size, std::uint32_t codePoint) {
    auto& text = GetText();
    std::uint64_t key = (std::uint64_t(static_cast<std::uint32_t>(size)) << 32) | codePoint;
    if (auto found = text.glyphs.find(key); found != text.glyphs.end()) {
        return &found->second;
    }
    Glyph glyph;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, codePoint, &minX, &maxX, &minY, &maxY, &advance) == 0) {
        glyph.advance = advance;
        glyph.offsetX = minX < 0 ? minX : 0;
    }
    // Solid rendering: every pixel is fully the glyph's colour or fully transparent.
    SDL_Surface* surface = TTF_RenderGlyph32_Solid(font, codePoint, SDL_Color{255, 255, 255, 255});
    if (surface != nullptr) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (argb != nullptr && text.face.syntheticBold) {
            argb = Embolden(argb, size);
        }
        if (argb != nullptr) {
            glyph.texture = SDL_CreateTextureFromSurface(GetBackend().renderer, argb);
            glyph.width = argb->w;
            glyph.height = argb->h;
            SDL_FreeSurface(argb);
        }
        if (glyph.texture != nullptr) {
            SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(glyph.texture, SDL_ScaleModeNearest);
        }
    }
    return &text.glyphs.emplace(key, glyph).first->second;
}

}  // namespace

namespace detail {

void StartText() {
    auto& text = GetText();
    text.ttfStarted = TTF_Init() == 0;
    if (!text.ttfStarted) {
        Report("the text library cannot start (%s); no text will be drawn", TTF_GetError());
    }
    text.size = kDefaultTextSize;
}

void StopText() {
    auto& text = GetText();
    for (auto& [key, glyph] : text.glyphs) {
        if (glyph.texture != nullptr) {
            SDL_DestroyTexture(glyph.texture);
        }
    }
    for (auto& [size, font] : text.fonts) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    if (text.ttfStarted) {
        TTF_Quit();
    }
    // The face found stays known: fonts installed while running are not looked for.
    text.glyphs.clear();
    text.fonts.clear();
    text.toPrepare.clear();
    text.ttfStarted = false;
}

bool PrepareNextGlyph() {
    auto& text = GetText();
    if (text.toPrepare.empty() || !text.ttfStarted || GetBackend().renderer == nullptr) {
        return false;
    }
    const auto [size, codePoint] = text.toPrepare.front();
    text.toPrepare.pop_front();
    if (TTF_Font* font = FontOfSize(size); font != nullptr) {
        GlyphOf(font, size, codePoint);
    }
    return true;
}

void DropGlyphs() {
    auto& text = GetText();
    for (auto& [key, glyph] : text.glyphs) {
        if (glyph.texture != nullptr) {
            SDL_DestroyTexture(glyph.texture);
        }
        text.toPrepare.emplace_back(static_cast<int>(key >> 32), static_cast<std::uint32_t>(key));
    }
    text.glyphs.clear();
}

int CurrentTextSize() {
    return GetText().size;
}

void ForgetTextFace() {
    auto& text = GetText();
    text.faceLookedUp = false;
    text.face = detail::FontFace{};
    text.characters.clear();
}

}  // namespace detail

void PrepareText(int size, const char* characters) {
    auto& text = GetText();
    if (size <= 0 || size > kLargestTextSize || characters == nullptr) {
        return;
    }
    std::uint32_t codePoint = 0;
    while (detail::NextCodePoint(&characters, &codePoint)) {
        if (std::find(text.characters.begin(), text.characters.end(), codePoint) ==
            text.characters.end()) {
            text.characters.push_back(codePoint);
        }
        text.toPrepare.emplace_back(size, codePoint);
    }
}

void SetTextSize(int size) {
    if (size > 0 && size <= kLargestTextSize) {
        GetText().size = size;
    }
}

int TextWidth(const char* characters) {
    auto& text = GetText();
    TTF_Font* font = text.ttfStarted && characters != nullptr ? FontOfSize(text.size) : nullptr;
    if (font == nullptr) {
        return 0;
    }
    int width = 0;
    std::uint32_t codePoint = 0;
    while (detail::NextCodePoint(&characters, &codePoint)) {
        // A glyph made ahead knows its advance; others are asked for theirs alone.
        const std::uint64_t key =
            (std::uint64_t(static_cast<std::uint32_t>(text.size)) << 32) | codePoint;
        int advance = 0;
        if (auto found = text.glyphs.find(key); found != text.glyphs.end()) {
            advance = found->second.advance;
        } else if (int minX = 0, maxX = 0, minY = 0, maxY = 0;
                   TTF_GlyphMetrics32(font, codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0) {
            advance = 0;
        }
        width += advance;
    }
    return width;
}

void DrawTextFormatted(int x, int y, Colour colour, const char* format, ...) {
    auto& text = GetText();
    SDL_Renderer* renderer = detail::Renderer();
    if (renderer == nullptr || !text.ttfStarted || format == nullptr) {
        return;
    }
    TTF_Font* font = FontOfSize(text.size);
    if (font == nullptr) {
        return;
    }
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length <= 0) {
        return;
    }
    const auto red = static_cast<Uint8>(colour >> 16);
    const auto green = static_cast<Uint8>(colour >> 8);
    const auto blue = static_cast<Uint8>(colour);
    const Uint8 alpha = detail::BlendAlpha();
    const char* cursor = buffer;
    int penX = x;
    std::uint32_t codePoint = 0;
    while (detail::NextCodePoint(&cursor, &codePoint)) {
        const Glyph* glyph = GlyphOf(font, text.size, codePoint);
        if (glyph->texture != nullptr) {
            SDL_SetTextureColorMod(glyph->texture, red, green, blue);
            SDL_SetTextureAlphaMod(glyph->texture, alpha);
            SDL_Rect target{penX + glyph->offsetX, y, glyph->width, glyph->height};
            SDL_RenderCopy(renderer, glyph->texture, nullptr, &target);
        }
        penX += glyph->advance;
    }
}

}  // namespace platform

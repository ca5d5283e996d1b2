/*
 * Turns cairo drawings into PNG files and supplies the path, colour and text helpers used to make
 * them. A save reads the surface's premultiplied pixels, converts them to straight colour, either
 * with alpha or with a key colour for transparency, encodes them several ways in memory and writes
 * the smallest result once it has decoded correctly. The output root and the set of finished paths
 * are shared by the whole program: set the root before the first save, and run the completeness
 * check after the last. Errors found along the way end the program through Fail.
 */
#include "draw.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

namespace assetgen {

namespace {

std::string g_root = ".";
// Paths of the game's files finished so far; MarkWritten adds to it and CheckEveryFileWritten
// compares it with the full list.
std::set<std::string> g_written;

// Fails when the picture does not have the size its entry fixes.
void CheckSize(const Picture& picture, const game_files::GameFile& file) {
    // An entry whose width is 0 or less accepts a picture of any size; otherwise both sides must
    // match exactly.
    if (file.width > 0 && (picture.width != file.width || picture.height != file.height)) {
        Fail(std::string(file.path) + " is " + std::to_string(picture.width) + " x " +
             std::to_string(picture.height) + ", the game needs " + std::to_string(file.width) +
             " x " + std::to_string(file.height));
    }
}

const char* FontFamily(Font font) {
    return font == Font::kJapanese ? "IPAGothic" : "DejaVu Sans";
}

void SelectFont(cairo_t* cr, Font font, double size) {
    // The Japanese face is used at normal weight and the Latin one in bold. Where a family is not
    // installed, cairo's simple font interface silently takes another face, which changes glyphs
    // and measured widths.
    cairo_select_font_face(
        cr, FontFamily(font), CAIRO_FONT_SLANT_NORMAL,
        font == Font::kJapanese ? CAIRO_FONT_WEIGHT_NORMAL : CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

// libpng hands over the encoded file in pieces; the io pointer is the vector that EncodePng passed
// to png_set_write_fn.
void AppendBytes(png_structp png, png_bytep bytes, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + length);
}

// Has to exist although memory needs no flushing: given a null flush function, libpng installs its
// default, which treats the io pointer as a FILE*.
void FlushNothing(png_structp) {}

// One encoding of the picture into out with a row filter and a zlib strategy; false when libpng
// fails. Only plain data lives in this frame, which libpng's error jump may leave.
bool EncodePng(int w, int h, bool alpha, const unsigned char* pixels, int filter, int strategy,
               std::vector<unsigned char>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // setjmp returns 0 at first and the encoding goes on; an error in a later libpng call jumps
    // back here with a nonzero value. png and info are not changed after this point, so they are
    // still valid to destroy. On failure out may hold part of a file.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 9);
    png_set_compression_strategy(png, strategy);
    png_write_info(png, info);
    // Rows are packed without padding: 400 pixels with alpha take 1600 bytes, without alpha 1200.
    const size_t row = static_cast<size_t>(w) * (alpha ? 4 : 3);
    for (int y = 0; y < h; ++y) {
        png_write_row(png, pixels + static_cast<size_t>(y) * row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The file must give back exactly the pixels it was made from.
bool DecodesTo(const std::vector<unsigned char>& file, bool alpha,
               const std::vector<unsigned char>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from it. The row stride
    // of 0 passed below means packed rows, the same layout as pixels.
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<unsigned char> decoded(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return decoded == pixels;
}

// libpng rather than cairo's writer: cairo drops the alpha channel of fully opaque pictures,
// and the game would then treat their (128, 128, 128) pixels as transparent. The page downloads
// every picture, so each is written the smallest of a few ways at zlib's strongest level; the
// pixels stay the same, and so do the bytes for the same pixels.
void WritePng(const std::string& relative, int w, int h, bool alpha,
              const std::vector<unsigned char>& pixels) {
    const std::string path = PrepareFile(relative);
    std::vector<unsigned char> best;
    std::vector<unsigned char> trial;
    // Flat-coloured drawings pack best unfiltered; libpng's choice per row is there for the
    // shaded ones. Single filters and zlib's RLE won on none of the game's pictures.
    for (int filter : {PNG_FILTER_NONE, PNG_ALL_FILTERS}) {
        for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED}) {
            // AppendBytes only adds to the end, and after a swap trial holds the previous best, so
            // it must be emptied before each attempt.
            trial.clear();
            if (!EncodePng(w, h, alpha, pixels.data(), filter, strategy, &trial)) {
                Fail("libpng failed on " + path);
            }
            // A tie keeps the earlier attempt: sizes 900, 850, 850 leave the second one in best.
            if (best.empty() || trial.size() < best.size()) {
                best.swap(trial);
            }
        }
    }
    // Checked before the file is opened, so a bad encoding never replaces an existing picture.
    if (!DecodesTo(best, alpha, pixels)) {
        Fail(path + " does not decode to the pixels it was written from");
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Fail("cannot write " + path);
    }
    const bool written = std::fwrite(best.data(), 1, best.size(), f) == best.size();
    // fclose comes first in the condition so that the file is closed even after a short write; it
    // also reports buffered data that could not be written.
    if (std::fclose(f) != 0 || !written) {
        Fail("cannot write " + path);
    }
}

// Straight (not premultiplied) RGBA of one pixel of the surface.
void Unpremultiply(std::uint32_t px, unsigned char out[4]) {
    // Cairo keeps a pixel as one 32 bit number with alpha in the top byte, then red, green and
    // blue, each already multiplied by alpha. Adding a / 2 rounds to nearest: 64 at alpha 128
    // gives (16320 + 64) / 128 = 128. Alpha 0 would divide by zero and yields black instead, and
    // the cap at 255 stops a component larger than its alpha from wrapping.
    const unsigned a = px >> 24;
    for (int c = 0; c < 3; ++c) {
        const unsigned v = (px >> (16 - 8 * c)) & 0xFF;
        out[c] = a == 0 ? 0 : static_cast<unsigned char>(std::min(255u, (v * 255 + a / 2) / a));
    }
    out[3] = static_cast<unsigned char>(a);
}

}  // namespace

// The context is created from surface, so surface must stay declared before cr in the struct:
// members are initialised in declaration order.
Picture::Picture(int w, int h)
    : width(w),
      height(h),
      surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
      cr(cairo_create(surface)) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

Picture::~Picture() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void SetOutputRoot(const std::string& root) {
    g_root = root;
}

std::string OutputPath(const std::string& relative) {
    return g_root + "/" + relative;
}

// std::exit does not unwind the stack, so destructors of the callers' locals, such as a Picture,
// do not run.
void Fail(const std::string& what) {
    std::fprintf(stderr, "marumichi-assetgen: %s\n", what.c_str());
    std::exit(1);
}

void MarkWritten(const game_files::GameFile& file, game_files::Kind writtenAs) {
    // SaveAlpha reports kPicture for tile strips too, so that pair is accepted; in all other cases
    // the kinds must be equal.
    const bool alphaPicture =
        writtenAs == game_files::Kind::kPicture &&
        (file.kind == game_files::Kind::kPicture || file.kind == game_files::Kind::kTileStrip);
    if (file.kind != writtenAs && !alphaPicture) {
        Fail(std::string(file.path) + " written as another kind of file than the game loads");
    }
    g_written.insert(file.path);
}

// Gathers all missing paths before failing, so one run names every gap. Call it after the last
// save.
void CheckEveryFileWritten() {
    std::string missing;
    for (const game_files::GameFile& file : game_files::kAll) {
        if (g_written.count(file.path) == 0) {
            missing += std::string(" ") + file.path;
        }
    }
    if (!missing.empty()) {
        Fail("not written:" + missing);
    }
}

std::string PrepareFile(const std::string& relative) {
    std::string path = OutputPath(relative);
    // Folders that already exist are no error, so files sharing a folder can each call this.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
}

// The size is checked before anything is written, and the file is marked only once the write has
// succeeded.
void SaveAlpha(Picture& picture, const game_files::GameFile& file) {
    CheckSize(picture, file);
    SaveOther(picture, file.path);
    MarkWritten(file, game_files::Kind::kPicture);
}

void SaveOther(Picture& picture, const std::string& relative) {
    // Cairo may still hold pending drawing; the pixel memory may be read directly only after a
    // flush.
    cairo_surface_flush(picture.surface);
    const int w = picture.width;
    const int h = picture.height;
    const unsigned char* data = cairo_image_surface_get_data(picture.surface);
    const int stride = cairo_image_surface_get_stride(picture.surface);
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t px;
            // Rows start stride bytes apart, which cairo may make more than w * 4. Copying into a
            // 32 bit integer keeps the byte order right on any machine, as cairo stores pixels in
            // native order.
            std::memcpy(&px, data + y * stride + x * 4, 4);
            Unpremultiply(px, &rgba[(static_cast<size_t>(y) * w + x) * 4]);
        }
    }
    WritePng(relative, w, h, true, rgba);
}

void SaveKeyed(Picture& picture, const game_files::GameFile& file) {
    CheckSize(picture, file);
    cairo_surface_flush(picture.surface);
    const int w = picture.width;
    const int h = picture.height;
    const unsigned char* data = cairo_image_surface_get_data(picture.surface);
    const int stride = cairo_image_surface_get_stride(picture.surface);
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t px;
            std::memcpy(&px, data + y * stride + x * 4, 4);
            unsigned char straight[4];
            Unpremultiply(px, straight);
            unsigned char* out = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            // Alpha 127 becomes the key colour, while 128 is kept and turns opaque.
            if (straight[3] < 128) {
                out[0] = out[1] = out[2] = 128;
                continue;
            }
            // Edge pixels keep the colour of the shape they belong to, fully opaque.
            std::memcpy(out, straight, 3);
            // A kept pixel can land on the key colour, for instance 64 in each channel at alpha
            // 128, and would then count as transparent. One step of blue, to (128, 128, 129),
            // prevents that.
            if (out[0] == 128 && out[1] == 128 && out[2] == 128) {
                out[2] = 129;
            }
        }
    }
    WritePng(file.path, w, h, false, rgb);
    MarkWritten(file, game_files::Kind::kKeyedPicture);
}

void SetColour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// The stroke is centred on the path, so half of lineWidth lies outside the shape and the other
// half covers the edge of the fill.
void FillOutline(cairo_t* cr, Rgb fill, double lineWidth) {
    SetColour(cr, fill);
    cairo_fill_preserve(cr);
    SetColour(cr, pal::kInk);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

void Fill(cairo_t* cr, Rgb fill) {
    SetColour(cr, fill);
    cairo_fill(cr);
}

void Rect(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
}

// Adds four quarter circles clockwise from the top right; cairo_arc draws the straight side from
// the previous corner itself. The radius should not exceed half the shorter side. For x = 212, w =
// 170 and r = 40 the right corners are centred at x = 342.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    const double pi = 3.14159265358979;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979);
    // Restored before the caller strokes, so the line keeps an even width instead of being
    // stretched by rx and ry. The path stays, as it is not part of the saved state. Neither radius
    // may be 0, since cairo rejects such a scale.
    cairo_restore(cr);
}

// xy holds x and y in turn, so it needs 2 * points values, and points must be at least 1.
void Polygon(cairo_t* cr, const double* xy, int points) {
    cairo_move_to(cr, xy[0], xy[1]);
    for (int i = 1; i < points; ++i) {
        cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
    }
    cairo_close_path(cr);
}

void Lettering(cairo_t* cr, Font font, double size, double cx, double cy, const char* text,
               Rgb fill, Rgb outline, double outlineWidth) {
    cairo_save(cr);
    SelectFont(cr, font, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    // Offsets the pen so that the ink box, not the advance, is centred. With cx = 297, x_bearing 2
    // and width 100 the pen starts at 245 and the ink runs from 247 to 347. The current path
    // should be empty on entry, or it is painted along with the text.
    cairo_move_to(cr, cx - ext.x_bearing - ext.width / 2, cy - ext.y_bearing - ext.height / 2);
    cairo_text_path(cr, text);
    // Stroked before the fill, which covers the inner half of the line, so an outline does not
    // thin the letters.
    if (outlineWidth > 0) {
        SetColour(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        cairo_stroke_preserve(cr);
    }
    SetColour(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Returns the width of the ink box without side bearings, the same measure Lettering centres by.
// Save and restore leave the caller's font as it was.
double TextWidth(cairo_t* cr, Font font, double size, const char* text) {
    cairo_save(cr);
    SelectFont(cr, font, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    cairo_restore(cr);
    return ext.width;
}

void SetGradient(cairo_t* cr, double x0, double y0, Rgb c0, double x1, double y1, Rgb c1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, c0.r / 255.0, c0.g / 255.0, c0.b / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, c1.r / 255.0, c1.g / 255.0, c1.b / 255.0);
    cairo_set_source(cr, p);
    // Drops only this function's reference; the context holds its own until another source is set.
    // Beyond the two end points the gradient continues in the nearer end colour.
    cairo_pattern_destroy(p);
}

}  // namespace assetgen

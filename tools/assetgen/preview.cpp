// Whole screens composed from the generated files, placed and scaled the way the game draws
// them (centred, nearest-neighbour, colour key for pictures without alpha), to judge the
// pictures at the size they are seen.
#include "preview.h"

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "app/game_files.h"

namespace assetgen {

namespace {

// One 480 x 640 frame, painted in call order, so later pictures cover earlier ones. It owns its
// cairo objects and each picture it has loaded.
class Screen final {
public:
    explicit Screen(std::string assets) : assets_(std::move(assets)) {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 480, 640);
        cr_ = cairo_create(surface_);
    }
    ~Screen() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
        for (auto& [name, s] : pictures_) {
            cairo_surface_destroy(s);
        }
    }
    // A copy would hold the same raw cairo pointers, and both destructors would release them.
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void Clear(int r, int g, int b) {
        cairo_set_source_rgb(cr_, r / 255.0, g / 255.0, b / 255.0);
        cairo_paint(cr_);
    }

    // Centred on (x, y); tile -1 for the whole picture, else that tile of a strip.
    void Draw(const game_files::GameFile& file, int x, int y, double scale = 1.0,
              double opacity = 1.0, int tile = -1) {
        cairo_surface_t* s = Picture(file.path);
        const int w = tile < 0 ? cairo_image_surface_get_width(s) : file.tileWidth;
        const int h = tile < 0 ? cairo_image_surface_get_height(s) : file.tileHeight;
        // Scaling by zero would put the cairo context into an error state, after which it ignores
        // all further drawing.
        if (scale <= 0) {
            return;
        }
        cairo_save(cr_);
        // At full size pictures sit on whole pixels. With both sides odd they move one pixel
        // further up and left: 101 x 51 at (240, 320) starts at (189, 294), while 101 x 50 starts
        // at (190, 295).
        if (scale == 1.0) {
            int left = x - w / 2;
            int top = y - h / 2;
            if (w % 2 == 1 && h % 2 == 1) {
                --left;
                --top;
            }
            cairo_translate(cr_, left, top);
        } else {
            cairo_translate(cr_, x - scale * w / 2, y - scale * h / 2);
            cairo_scale(cr_, scale, scale);
        }
        // The clip is what keeps the neighbouring tiles of a strip out of the frame; cairo_restore
        // lifts it again.
        cairo_rectangle(cr_, 0, 0, w, h);
        cairo_clip(cr_);
        // Slides the strip left until the wanted tile lies under the clip: tile 2 of a strip with
        // tiles 64 wide is drawn from -128.
        cairo_set_source_surface(cr_, s, tile < 0 ? 0 : -1.0 * w * tile, 0);
        // Has to follow the line above, since setting a source surface makes a new pattern with
        // the default, smoothing filter.
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
        cairo_paint_with_alpha(cr_, opacity);
        cairo_restore(cr_);
    }

    void Darken() {
        cairo_set_source_rgba(cr_, 0, 0, 0, 128 / 255.0);
        cairo_paint(cr_);
    }

    // Top-left of the text cell at (x, y), like the game's read-outs.
    void Text(int x, int y, double size, int r, int g, int b, const char* text) {
        cairo_select_font_face(cr_, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr_, size);
        cairo_font_extents_t fe;
        // The extents depend on the face and size just chosen. Cairo places text by its baseline,
        // so the ascent is added to turn y into the top of the cell.
        cairo_font_extents(cr_, &fe);
        cairo_set_source_rgb(cr_, r / 255.0, g / 255.0, b / 255.0);
        cairo_move_to(cr_, x, y + fe.ascent);
        cairo_show_text(cr_, text);
    }

    void Save(const std::string& path) { cairo_surface_write_to_png(surface_, path.c_str()); }

private:
    // Loads a picture on first use and keeps it by path, as one frame draws the same dash or
    // building many times. The returned surface still belongs to the screen, so callers must not
    // destroy it.
    cairo_surface_t* Picture(const char* path) {
        auto it = pictures_.find(path);
        if (it != pictures_.end()) {
            return it->second;
        }
        cairo_surface_t* loaded =
            cairo_image_surface_create_from_png((assets_ + "/" + path).c_str());
        if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "preview: cannot read %s\n", path);
        }
        // Pictures without alpha: the key colour (128, 128, 128) is transparent.
        if (cairo_image_surface_get_format(loaded) == CAIRO_FORMAT_RGB24) {
            const int w = cairo_image_surface_get_width(loaded);
            const int h = cairo_image_surface_get_height(loaded);
            cairo_surface_t* keyed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            // Cairo needs a flush before its pixels are read directly, and the mark_dirty below
            // after they are written.
            cairo_surface_flush(loaded);
            const unsigned char* src = cairo_image_surface_get_data(loaded);
            unsigned char* dst = cairo_image_surface_get_data(keyed);
            const int ss = cairo_image_surface_get_stride(loaded);
            const int ds = cairo_image_surface_get_stride(keyed);
            for (int yy = 0; yy < h; ++yy) {
                for (int xx = 0; xx < w; ++xx) {
                    std::uint32_t px;
                    std::memcpy(&px, src + yy * ss + xx * 4, 4);
                    // The top byte of an RGB24 pixel is undefined, so it is left out of the
                    // comparison and then set to opaque: 0x00123456 becomes 0xFF123456, while any
                    // 0x808080 becomes 0.
                    px = (px & 0xFFFFFFu) == 0x808080u ? 0u : (px | 0xFF000000u);
                    std::memcpy(dst + yy * ds + xx * 4, &px, 4);
                }
            }
            cairo_surface_mark_dirty(keyed);
            // The keyed copy takes the loaded picture's place in the cache, so the original must
            // be released here.
            cairo_surface_destroy(loaded);
            loaded = keyed;
        }
        pictures_[path] = loaded;
        return loaded;
    }

    std::string assets_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    std::map<std::string, cairo_surface_t*> pictures_;
};

// The outer lanes spread from the middle in a straight line: all three meet at y = 40, and at y =
// 640 they are 160 pixels apart. For lane 0 at y = 210 the offset is 170 * 160 / 600 = 45, giving
// x = 195.
int LaneX(int lane, int y) {
    if (lane == 1) {
        return 240;
    }
    const int off = (y - 40) * 160 / 600;
    return lane == 0 ? 240 - off : 240 + off;
}

// First index the kind of building, second the side, 0 for left. DrivingFrame picks the kind
// modulo 7, so a new row means changing that number as well.
const game_files::GameFile* const kBuildings[7][2] = {
    {&game_files::kApartmentBlockLeft, &game_files::kApartmentBlockRight},
    {&game_files::kOrangeStoreLeft, &game_files::kOrangeStoreRight},
    {&game_files::kPurpleStoreLeft, &game_files::kPurpleStoreRight},
    {&game_files::kSupermarketLeft, &game_files::kSupermarketRight},
    {&game_files::kHouseLeft, &game_files::kHouseRight},
    {&game_files::kFireStationLeft, &game_files::kFireStationRight},
    {&game_files::kRicePaddyLeft, &game_files::kRicePaddyRight},
};

// A busy moment of a run: markings, obstacles near and far, buildings on both sides, a bus
// stop coming up with its warning sign, the read-outs and the progress bar.
void DrivingFrame(Screen& s, bool hard, int frame, int buildingShift) {
    s.Draw(game_files::kRoadBackground, 240, 320);
    for (int y : {52, 75, 110, 160, 230, 320, 430, 560}) {
        // The dashes spread half as fast as the lanes, which keeps them midway between lane
        // centres: at y = 430 they stand at 188 and 292.
        const int x = 240 - (y - 40) * 80 / 600;
        s.Draw(game_files::kLaneDashLeft, x, y, y / 640.0);
        s.Draw(game_files::kLaneDashRight, 480 - x, y, y / 640.0);
    }
    struct Ob {
        const game_files::GameFile& file;
        int lane;
        int y;
    };
    // Listed from far to near, so that nearer obstacles are painted over those behind them.
    const Ob obstacles[] = {{game_files::kCar, 1, 48},  {game_files::kTruck, 0, 70},
                            {game_files::kCow, 2, 120}, {game_files::kTruck, 1, 210},
                            {game_files::kCar, 2, 330}, {game_files::kCow, 1, 420}};
    for (const Ob& o : obstacles) {
        s.Draw(o.file, LaneX(o.lane, o.y), o.y, o.y / 640.0 * 1.4, 1.0, frame);
    }
    const int ys[] = {22, 60, 130, 250, 420, 620};
    for (int i = 5; i >= 0; --i) {
        const int y = ys[i];
        for (int side = 0; side < 2; ++side) {
            // Neighbouring numbers give the two sides of a row different buildings, and
            // buildingShift varies the street between previews. With a shift of 3, row 5 has kind
            // 6 on the left and kind 0 on the right.
            const int kind = (i * 2 + side + buildingShift) % 7;
            const int x = side == 0 ? 240 - 440 * y / 600 : 440 * y / 600 + 240;
            // Leaves out the row at y = 22, which lies above the point where the lanes meet.
            if (y > 40) {
                s.Draw(*kBuildings[kind][side], x, y, y / 640.0);
            }
        }
    }
    s.Draw(hard ? game_files::kModernBus : game_files::kRetroBus, hard ? 380 : 240, 520);
    for (int y : {200, 470}) {
        s.Draw(game_files::kBusStopAhead, 80, 100);
        // Further out than any lane: the stop at y = 470 stands at x = 37, the one at y = 200 at x
        // = 154.
        s.Draw(game_files::kBusStop, 240 - 260 * y / 600, y, y / 640.0 * 1.8);
    }
    s.Text(30, 20, 24, 255, 255, 255, "進んだ距離12345");
    s.Text(320, 20, 24, 255, 255, 255, "経過時間42");
}

void Bar(Screen& s, double progress) {
    s.Draw(game_files::kProgressBar, 240, 605);
    // Progress runs from 0 to 1 and moves the marker from x = 90 to 390; 0.4 puts it at 210. It is
    // drawn after the bar to lie on top.
    s.Draw(game_files::kProgressMarker, 90 + static_cast<int>(300 * progress), 605);
}

}  // namespace

// The game's pictures must already be written under assets. Each block has its own Screen, so a
// frame starts empty and its surfaces are freed before the next one.
void ComposePreviews(const std::string& assets, const std::string& dir) {
    std::filesystem::create_directories(dir);
    {
        Screen s(assets);
        s.Draw(game_files::kTitleArt, 240, 320);
        s.Draw(game_files::kPressAnyKey, 240, 470, 1.0, 0.8);
        s.Save(dir + "/title_prompt.png");
    }
    {
        Screen s(assets);
        s.Draw(game_files::kTitleArt, 240, 320);
        // Drawn before the buttons so that it lies behind the hard one, whose centre it shares.
        s.Draw(game_files::kDifficultyHighlight, 340, 520);
        s.Draw(game_files::kEasyButton, 140, 520);
        s.Draw(game_files::kHardButton, 340, 520);
        s.Save(dir + "/title_choose.png");
    }
    {
        Screen s(assets);
        s.Draw(game_files::kRoadBackground, 240, 320);
        // Dims the road only, since the count is drawn afterwards at full brightness.
        s.Darken();
        s.Draw(game_files::kCountdownThree, 240, 320);
        s.Save(dir + "/countdown.png");
    }
    {
        Screen s(assets);
        s.Draw(game_files::kRoadBackground, 240, 320);
        s.Darken();
        s.Draw(game_files::kCountdownGo, 240, 320);
        s.Save(dir + "/go.png");
    }
    {
        Screen s(assets);
        DrivingFrame(s, false, 0, 0);
        Bar(s, 0.4);
        s.Save(dir + "/driving_easy.png");
    }
    {
        Screen s(assets);
        DrivingFrame(s, true, 1, 3);
        Bar(s, 0.8);
        s.Save(dir + "/driving_hard.png");
    }
    {
        Screen s(assets);
        DrivingFrame(s, false, 1, 5);
        s.Draw(game_files::kGrandmaBoarding, 240, 320);
        // Drawn after the cut-in, so the progress bar stays visible wherever the two overlap.
        Bar(s, 0.55);
        s.Save(dir + "/cutin.png");
    }
    {
        Screen s(assets);
        s.Clear(0, 0, 55);
        s.Draw(game_files::kFinishBanner, 240, 320);
        s.Save(dir + "/finish.png");
    }
    {
        Screen s(assets);
        s.Draw(game_files::kResultScreen, 240, 320);
        s.Text(140, 170, 128, 255, 0, 0, "42");
        s.Save(dir + "/result.png");
    }
    {
        Screen s(assets);
        s.Draw(game_files::kResultScreen, 240, 320);
        // Starts 50 pixels further left than the two-digit score to make room for the third digit.
        s.Text(90, 170, 128, 255, 0, 0, "128");
        s.Save(dir + "/result_3digits.png");
    }
}

}  // namespace assetgen

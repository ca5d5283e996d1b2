// Drawing helpers shared by every picture: one palette, one outline width, flat fills.
#pragma once

#include <cairo.h>

#include <string>

#include "app/game_files.h"

namespace assetgen {

struct Rgb {
    int r;
    int g;
    int b;
};

// The palette: bright, saturated colours of a country town on a sunny day.
namespace pal {
constexpr Rgb kInk{40, 36, 56};
constexpr Rgb kWhite{252, 252, 248};
constexpr Rgb kCream{250, 238, 206};
constexpr Rgb kSkyTop{46, 96, 178};
constexpr Rgb kSkyLow{150, 206, 244};
constexpr Rgb kCloud{255, 255, 255};
constexpr Rgb kMountain{70, 130, 110};
constexpr Rgb kMountainFar{110, 160, 170};
constexpr Rgb kGrass{120, 196, 84};
constexpr Rgb kGrassDark{88, 160, 64};
constexpr Rgb kPaddy{150, 210, 96};
constexpr Rgb kPaddyWater{110, 180, 170};
constexpr Rgb kSoil{176, 136, 88};
constexpr Rgb kRoad{98, 102, 114};
constexpr Rgb kRoadDark{84, 88, 100};
constexpr Rgb kKerb{210, 204, 190};
constexpr Rgb kPavement{226, 214, 186};
constexpr Rgb kRed{226, 62, 52};
constexpr Rgb kRedDark{168, 40, 40};
constexpr Rgb kOrange{246, 150, 40};
constexpr Rgb kYellow{252, 214, 56};
constexpr Rgb kGreen{56, 164, 92};
constexpr Rgb kGreenDark{36, 110, 64};
constexpr Rgb kBlue{56, 124, 210};
constexpr Rgb kNavy{40, 56, 110};
constexpr Rgb kPink{244, 130, 170};
constexpr Rgb kPurple{140, 96, 180};
constexpr Rgb kBrown{150, 98, 58};
constexpr Rgb kWood{196, 146, 92};
constexpr Rgb kGlass{150, 210, 236};
constexpr Rgb kGlassDark{70, 110, 150};
constexpr Rgb kGrey{150, 154, 164};
constexpr Rgb kGreyLight{206, 210, 216};
constexpr Rgb kTyre{48, 46, 54};
constexpr Rgb kSkin{252, 214, 178};
constexpr Rgb kRoof{84, 96, 130};
}  // namespace pal

// A fresh transparent ARGB picture with its drawing context.
struct Picture {
    Picture(int width, int height);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width;
    int height;
    cairo_surface_t* surface;
    cairo_t* cr;
};

// Where every file goes: the output folder given on the command line.
void SetOutputRoot(const std::string& root);
std::string OutputPath(const std::string& relative);
// The output path of relative, with its folders made.
std::string PrepareFile(const std::string& relative);
// Says what went wrong and ends the generator with status 1.
[[noreturn]] void Fail(const std::string& what);

// Notes that the game's file was written; fails when it does not fit the kind it was written
// as. CheckEveryFileWritten then fails unless every file of the list was.
void MarkWritten(const game_files::GameFile& file, game_files::Kind writtenAs);
void CheckEveryFileWritten();

// Writes the picture (or tile strip) with its alpha channel (colour type 6).
void SaveAlpha(Picture& picture, const game_files::GameFile& file);
// The same for a picture the game does not load (the desktop icons), at relative.
void SaveOther(Picture& picture, const std::string& relative);
// Writes the picture as RGB without alpha (colour type 2): pixels less than half opaque become
// the key colour (128, 128, 128); any opaque pixel that happens to be that colour is nudged.
void SaveKeyed(Picture& picture, const game_files::GameFile& file);

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
// Fills the current path and outlines it in ink; the path is consumed.
void FillOutline(cairo_t* cr, Rgb fill, double lineWidth);
void Fill(cairo_t* cr, Rgb fill);
void Rect(cairo_t* cr, double x, double y, double w, double h);
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void Polygon(cairo_t* cr, const double* xy, int points);

enum class Font { kLatin, kJapanese };

// Text centred on (cx, cy) (the ink box's centre), filled and outlined; outlineWidth 0 leaves
// it without outline.
void Lettering(cairo_t* cr, Font font, double size, double cx, double cy, const char* text,
               Rgb fill, Rgb outline, double outlineWidth);
// The advance width and ink height of text at size.
double TextWidth(cairo_t* cr, Font font, double size, const char* text);

// Linear gradient from (x0, y0) in c0 to (x1, y1) in c1 as the source.
void SetGradient(cairo_t* cr, double x0, double y0, Rgb c0, double x1, double y1, Rgb c1);

}  // namespace assetgen

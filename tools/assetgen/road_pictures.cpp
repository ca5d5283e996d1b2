// The road: the fixed background with its fields and verges, and the moving lane dashes.
#include "draw.h"
#include "pictures.h"

namespace assetgen {

namespace {

constexpr double kVanishX = 240;
constexpr double kHorizon = 40;

// x of a line through the vanishing point with the given spread (pixels across per pixel down).
double Ray(double spread, double y) {
    return kVanishX + spread * (y - kHorizon);
}

void FanQuad(cairo_t* cr, double spreadA, double spreadB, double y0, double y1) {
    const double xy[] = {Ray(spreadA, y0), y0, Ray(spreadB, y0), y0,
                         Ray(spreadB, y1), y1, Ray(spreadA, y1), y1};
    Polygon(cr, xy, 4);
}

// The far hills sit on the horizon; the HUD text is read over them, so they stay mid-dark.
void DrawSkyAndHills(cairo_t* cr) {
    SetGradient(cr, 0, 0, pal::kSkyTop, 0, kHorizon, Rgb{84, 146, 212});
    Rect(cr, 0, 0, 480, kHorizon + 1);
    cairo_fill(cr);
    const double far[] = {0,   40, 0,   26, 40,  18, 90,  24, 150, 14, 200, 22,
                          250, 16, 300, 24, 350, 12, 410, 20, 480, 16, 480, 40};
    Polygon(cr, far, 12);
    Fill(cr, pal::kMountainFar);
    const double nearHills[] = {0,   41, 0,   32, 60,  26, 120, 33, 170, 28, 215, 35,
                                265, 30, 330, 24, 380, 31, 440, 27, 480, 30, 480, 41};
    Polygon(cr, nearHills, 12);
    Fill(cr, pal::kMountain);
}

// Rice paddies in perspective: bands that widen towards the viewer, bunds running to the
// vanishing point.
void DrawFields(cairo_t* cr) {
    Rect(cr, 0, kHorizon, 480, 640 - kHorizon);
    Fill(cr, pal::kGrass);
    double prev = kHorizon;
    for (int k = 1; prev < 640; ++k) {
        const double y = kHorizon + 600.0 * (k * k) / 196.0;
        if (k % 2 == 0) {
            Rect(cr, 0, prev, 480, y - prev);
            Fill(cr, pal::kPaddy);
        }
        prev = y;
    }
    SetColour(cr, pal::kGrassDark);
    for (double spread : {-2.2, -1.4, -0.9, 0.9, 1.4, 2.2}) {
        const double xy[] = {
            kVanishX, kHorizon, Ray(spread - 0.03, 640), 640, Ray(spread + 0.03, 640), 640};
        Polygon(cr, xy, 3);
        cairo_fill(cr);
    }
    // A darker haze along the horizon keeps the distance soft and the read-outs legible.
    SetGradient(cr, 0, kHorizon, Rgb{62, 120, 70}, 0, kHorizon + 14, pal::kGrassDark);
    Rect(cr, 0, kHorizon, 480, 14);
    cairo_fill(cr);
}

void DrawRoadBackground() {
    Picture p(480, 640);
    cairo_t* cr = p.cr;
    DrawSkyAndHills(cr);
    DrawFields(cr);
    // Pavements outside the road: bus stops stand on the left one.
    for (double side : {-1.0, 1.0}) {
        FanQuad(cr, side * 0.4, side * 0.52, kHorizon, 640);
        Fill(cr, pal::kPavement);
        FanQuad(cr, side * 0.4, side * 0.425, kHorizon, 640);
        Fill(cr, pal::kKerb);
        FanQuad(cr, side * 0.52, side * 0.53, kHorizon, 640);
        Fill(cr, pal::kGrassDark);
    }
    // Asphalt, a touch lighter in the distance.
    const double road[] = {kVanishX, kHorizon, 0, 640, 480, 640};
    Polygon(cr, road, 3);
    SetGradient(cr, 0, kHorizon, Rgb{128, 132, 142}, 0, 640, pal::kRoad);
    cairo_fill(cr);
    // Solid white edge lines just inside the kerbs.
    for (double side : {-1.0, 1.0}) {
        FanQuad(cr, side * 0.365, side * 0.385, kHorizon, 640);
        Fill(cr, pal::kWhite);
    }
    SaveAlpha(p, game_files::kRoadBackground);
}

// One dash of the left lane divider: 8 px wide, leaning 16 px left over its 120 px.
void DrawLaneDash(bool mirrored, const game_files::GameFile& file) {
    Picture p(24, 120);
    cairo_t* cr = p.cr;
    double xy[] = {16, 0, 24, 0, 8, 120, 0, 120};
    if (mirrored) {
        for (int i = 0; i < 8; i += 2) {
            xy[i] = 24 - xy[i];
        }
    }
    Polygon(cr, xy, 4);
    Fill(cr, pal::kWhite);
    SaveAlpha(p, file);
}

}  // namespace

void DrawRoadPictures() {
    DrawRoadBackground();
    DrawLaneDash(false, game_files::kLaneDashLeft);
    DrawLaneDash(true, game_files::kLaneDashRight);
}

}  // namespace assetgen

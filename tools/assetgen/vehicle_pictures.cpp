// Everything on wheels or legs: the oncoming obstacles (two 75 x 75 frames each), the two buses
// seen from behind and the progress marker.
#include <cmath>

#include "draw.h"
#include "pictures.h"

namespace assetgen {

namespace {

constexpr double kLine = 3.0;

// A Holstein cow walking towards the bus; frame 1 swaps which legs are lifted.
void DrawCow(cairo_t* cr, int frame) {
    const double bob = frame == 0 ? 0 : 1.5;
    // Legs first, under the body.
    const double legX[] = {15, 25, 44, 54};
    for (int i = 0; i < 4; ++i) {
        const bool lifted = (i % 2) == frame;
        const double bottom = lifted ? 66 : 71;
        RoundRect(cr, legX[i], 48, 7, bottom - 48, 2);
        FillOutline(cr, pal::kWhite, 2.5);
        Rect(cr, legX[i], bottom - 5, 7, 5);
        Fill(cr, pal::kInk);
    }
    // Body behind the head.
    Ellipse(cr, 37.5, 40 + bob, 28, 17);
    FillOutline(cr, pal::kWhite, kLine);
    Ellipse(cr, 18, 36 + bob, 7, 8);
    Fill(cr, pal::kInk);
    Ellipse(cr, 58, 44 + bob, 6, 7);
    Fill(cr, pal::kInk);
    // Horns and ears.
    const double hornL[] = {26, 16 + bob, 19, 5 + bob, 30, 13 + bob};
    Polygon(cr, hornL, 3);
    FillOutline(cr, pal::kCream, 2);
    const double hornR[] = {49, 16 + bob, 56, 5 + bob, 45, 13 + bob};
    Polygon(cr, hornR, 3);
    FillOutline(cr, pal::kCream, 2);
    Ellipse(cr, 19, 21 + bob, 8, 4.5);
    FillOutline(cr, pal::kWhite, 2);
    Ellipse(cr, 56, 21 + bob, 8, 4.5);
    FillOutline(cr, pal::kWhite, 2);
    // Head with a patch, eyes and a pink muzzle.
    RoundRect(cr, 26, 12 + bob, 23, 33, 10);
    FillOutline(cr, pal::kWhite, kLine);
    Ellipse(cr, 32, 19 + bob, 5, 6);
    Fill(cr, pal::kInk);
    Ellipse(cr, 32, 24 + bob, 2.2, 2.5);
    Fill(cr, pal::kWhite);
    Ellipse(cr, 43, 24 + bob, 2.2, 2.5);
    Fill(cr, pal::kInk);
    Ellipse(cr, 37.5, 39 + bob, 12, 7.5);
    FillOutline(cr, pal::kPink, 2.5);
    Ellipse(cr, 33, 39 + bob, 1.8, 2);
    Fill(cr, pal::kInk);
    Ellipse(cr, 42, 39 + bob, 1.8, 2);
    Fill(cr, pal::kInk);
}

void Wheels(cairo_t* cr, double left, double right, double top, double bottom) {
    RoundRect(cr, left, top, 11, bottom - top, 3);
    FillOutline(cr, pal::kTyre, 2);
    RoundRect(cr, right - 11, top, 11, bottom - top, 3);
    FillOutline(cr, pal::kTyre, 2);
}

// Headlights burn brighter on frame 1, so the oncoming car seems to flash at the bus.
void Headlight(cairo_t* cr, double cx, double cy, double r, int frame) {
    const double lit = frame == 1 ? 1.5 : 0;
    Ellipse(cr, cx, cy, r + lit, r + lit);
    FillOutline(cr, frame == 1 ? pal::kWhite : Rgb{255, 240, 170}, 2);
}

// A small hatchback, front view.
void DrawCar(cairo_t* cr, int frame) {
    const double bob = frame == 0 ? 0 : 1;
    Wheels(cr, 9, 66, 52, 71);
    // Roof and windscreen.
    const double cabin[] = {20, 14 + bob, 55, 14 + bob, 62, 36 + bob, 13, 36 + bob};
    Polygon(cr, cabin, 4);
    FillOutline(cr, pal::kBlue, kLine);
    const double screen[] = {23, 19 + bob, 52, 19 + bob, 57, 34 + bob, 18, 34 + bob};
    Polygon(cr, screen, 4);
    FillOutline(cr, pal::kGlass, 2);
    const double glint[] = {26, 21 + bob, 32, 21 + bob, 27, 32 + bob, 21, 32 + bob};
    Polygon(cr, glint, 4);
    Fill(cr, pal::kWhite);
    // Body.
    RoundRect(cr, 5, 34 + bob, 65, 26, 8);
    FillOutline(cr, pal::kBlue, kLine);
    RoundRect(cr, 26, 44 + bob, 23, 8, 3);
    FillOutline(cr, pal::kInk, 1.5);
    Headlight(cr, 16, 44 + bob, 5.5, frame);
    Headlight(cr, 59, 44 + bob, 5.5, frame);
    RoundRect(cr, 7, 56 + bob, 61, 7, 3);
    FillOutline(cr, pal::kGreyLight, 2);
    Rect(cr, 31, 56 + bob, 13, 6);
    FillOutline(cr, pal::kWhite, 1.5);
}

// A light lorry: tall cab with a wide windscreen and a load box towering behind it.
void DrawTruck(cairo_t* cr, int frame) {
    const double bob = frame == 0 ? 0 : 1;
    Wheels(cr, 7, 68, 54, 72);
    RoundRect(cr, 4, 2 + bob, 67, 22, 3);
    FillOutline(cr, pal::kGreyLight, kLine);
    RoundRect(cr, 8, 12 + bob, 59, 48, 6);
    FillOutline(cr, pal::kOrange, kLine);
    RoundRect(cr, 13, 17 + bob, 49, 19, 3);
    FillOutline(cr, pal::kGlass, 2);
    const double glint[] = {17, 19 + bob, 24, 19 + bob, 19, 34 + bob, 15, 34 + bob};
    Polygon(cr, glint, 4);
    Fill(cr, pal::kWhite);
    for (int i = 0; i < 3; ++i) {
        Rect(cr, 27, 41 + bob + i * 4, 21, 2);
        Fill(cr, pal::kInk);
    }
    const double lights[] = {17, 58};
    for (double x : lights) {
        const double lit = frame == 1 ? 1.5 : 0;
        RoundRect(cr, x - 5 - lit, 42 + bob - lit, 10 + 2 * lit, 7 + 2 * lit, 2);
        FillOutline(cr, frame == 1 ? pal::kWhite : Rgb{255, 240, 170}, 2);
    }
    RoundRect(cr, 5, 56 + bob, 65, 7, 2);
    FillOutline(cr, pal::kGrey, 2);
    Rect(cr, 30, 56 + bob, 15, 6);
    FillOutline(cr, pal::kWhite, 1.5);
}

using FrameDrawer = void (*)(cairo_t*, int);

// The animation frames side by side, each drawn in its own 75 x 75 tile.
void DrawObstacleStrip(FrameDrawer draw, const game_files::GameFile& file) {
    Picture p(file.width, file.height);
    for (int frame = 0; frame < file.tiles; ++frame) {
        cairo_save(p.cr);
        Rect(p.cr, file.tileWidth * frame, 0, file.tileWidth, file.tileHeight);
        cairo_clip(p.cr);
        cairo_translate(p.cr, file.tileWidth * frame, 0);
        draw(p.cr, frame);
        cairo_restore(p.cr);
    }
    SaveAlpha(p, file);
}

void DrawBusPicture(BusLook look, const game_files::GameFile& file) {
    Picture p(100, 130);
    DrawBusRear(p.cr, look);
    SaveAlpha(p, file);
}

// The progress marker: the retro bus in profile, driving to the right along the bar.
void DrawProgressMarker() {
    Picture p(32, 32);
    cairo_t* cr = p.cr;
    RoundRect(cr, 2, 7, 28, 17, 5);
    FillOutline(cr, pal::kCream, 2);
    Rect(cr, 3, 17, 26, 6);
    Fill(cr, pal::kRed);
    RoundRect(cr, 2, 7, 28, 17, 5);
    SetColour(cr, pal::kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        Rect(cr, 6 + i * 6, 10, 4, 5);
        Fill(cr, pal::kGlassDark);
    }
    Rect(cr, 24, 10, 4, 7);
    Fill(cr, pal::kGlassDark);
    for (double x : {9.0, 23.0}) {
        Ellipse(cr, x, 25, 3.5, 3.5);
        FillOutline(cr, pal::kTyre, 1.5);
    }
    SaveAlpha(p, game_files::kProgressMarker);
}

}  // namespace

void DrawBusRear(cairo_t* cr, BusLook look) {
    const bool retro = look == BusLook::kRetro;
    // Tyres peek out under the skirt.
    RoundRect(cr, 6, 104, 18, 22, 4);
    FillOutline(cr, pal::kTyre, kLine);
    RoundRect(cr, 76, 104, 18, 22, 4);
    FillOutline(cr, pal::kTyre, kLine);
    const Rgb lower = retro ? pal::kRed : pal::kWhite;
    const Rgb upper = retro ? pal::kCream : pal::kWhite;
    // Body: a rounded roof for the old bus, a box for the new one.
    if (retro) {
        RoundRect(cr, 3, 4, 94, 112, 22);
    } else {
        RoundRect(cr, 4, 3, 92, 113, 8);
    }
    SetColour(cr, upper);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    Rect(cr, 0, retro ? 70 : 84, 100, 60);
    Fill(cr, lower);
    if (retro) {
        Rect(cr, 0, 64, 100, 6);
        Fill(cr, pal::kWhite);
    } else {
        Rect(cr, 0, 74, 100, 9);
        Fill(cr, pal::kGreen);
        Rect(cr, 0, 84, 100, 4);
        Fill(cr, pal::kYellow);
    }
    cairo_restore(cr);
    if (retro) {
        RoundRect(cr, 3, 4, 94, 112, 22);
    } else {
        RoundRect(cr, 4, 3, 92, 113, 8);
    }
    SetColour(cr, pal::kInk);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    if (retro) {
        // Rear window in two panes, the engine louvres below.
        RoundRect(cr, 14, 16, 72, 34, 12);
        FillOutline(cr, pal::kGlassDark, kLine);
        Rect(cr, 48.5, 17, 3, 32);
        Fill(cr, pal::kInk);
        const double glint[] = {22, 20, 32, 20, 24, 44, 18, 44};
        Polygon(cr, glint, 4);
        Fill(cr, pal::kGlass);
        for (int i = 0; i < 4; ++i) {
            RoundRect(cr, 30, 75 + i * 6, 40, 3, 1.5);
            Fill(cr, pal::kRedDark);
        }
    } else {
        // Route display over a tall rear window.
        RoundRect(cr, 14, 10, 72, 14, 2);
        FillOutline(cr, pal::kInk, 2);
        for (int i = 0; i < 9; ++i) {
            Rect(cr, 19 + i * 7, 14, 4, 6);
            Fill(cr, pal::kOrange);
        }
        RoundRect(cr, 12, 28, 76, 40, 4);
        FillOutline(cr, pal::kGlassDark, kLine);
        const double glint[] = {20, 32, 30, 32, 22, 62, 16, 62};
        Polygon(cr, glint, 4);
        Fill(cr, pal::kGlass);
    }
    // Tail lights, bumper and number plate.
    if (retro) {
        for (double x : {15.0, 85.0}) {
            Ellipse(cr, x, 90, 7, 7);
            FillOutline(cr, Rgb{255, 80, 60}, 2.5);
            Ellipse(cr, x, 90, 2.5, 2.5);
            Fill(cr, pal::kYellow);
        }
    } else {
        for (double x : {7.0, 83.0}) {
            RoundRect(cr, x, 90, 10, 20, 3);
            FillOutline(cr, Rgb{255, 70, 60}, 2.5);
            Rect(cr, x + 2, 104, 6, 4);
            Fill(cr, pal::kOrange);
        }
    }
    RoundRect(cr, 2, 110, 96, 10, 4);
    FillOutline(cr, retro ? pal::kGreyLight : pal::kGrey, kLine);
    RoundRect(cr, 36, 95, 28, 13, 2);
    FillOutline(cr, pal::kWhite, 2);
    Rect(cr, 41, 100, 18, 3);
    Fill(cr, pal::kGreen);
}

void DrawVehiclePictures() {
    DrawObstacleStrip(DrawCow, game_files::kCow);
    DrawObstacleStrip(DrawCar, game_files::kCar);
    DrawObstacleStrip(DrawTruck, game_files::kTruck);
    DrawBusPicture(BusLook::kRetro, game_files::kRetroBus);
    DrawBusPicture(BusLook::kModern, game_files::kModernBus);
    DrawProgressMarker();
}

}  // namespace assetgen

// Signs and lettering of the driving scene: the bus stop, the warning sign, the progress bar,
// the countdown numerals, GO! and FINISH!.
#include "draw.h"
#include "pictures.h"

namespace assetgen {

namespace {

// A bus pictogram in profile, w x h at (x, y), in one colour with window holes.
void BusPictogram(cairo_t* cr, double x, double y, double w, double h, Rgb colour, Rgb holes) {
    RoundRect(cr, x, y, w, h * 0.78, h * 0.16);
    Fill(cr, colour);
    for (int i = 0; i < 4; ++i) {
        Rect(cr, x + w * (0.08 + i * 0.19), y + h * 0.14, w * 0.14, h * 0.24);
        Fill(cr, holes);
    }
    for (double fx : {0.22, 0.78}) {
        Ellipse(cr, x + w * fx, y + h * 0.8, h * 0.17, h * 0.17);
        Fill(cr, colour);
    }
}

void DrawBusStop() {
    Picture p(50, 110);
    cairo_t* cr = p.cr;
    // Bench beside the pole.
    Rect(cr, 4, 88, 3, 14);
    Fill(cr, pal::kInk);
    Rect(cr, 39, 88, 3, 14);
    Fill(cr, pal::kInk);
    RoundRect(cr, 2, 84, 42, 6, 2);
    FillOutline(cr, pal::kWood, 2);
    // Pole on a concrete foot.
    RoundRect(cr, 21, 36, 8, 66, 2);
    FillOutline(cr, pal::kGreyLight, 2.5);
    RoundRect(cr, 15, 100, 20, 8, 2);
    FillOutline(cr, pal::kGrey, 2.5);
    // Round sign with the bus pictogram.
    Ellipse(cr, 25, 22, 21, 21);
    FillOutline(cr, pal::kRed, 3);
    Ellipse(cr, 25, 22, 14.5, 14.5);
    Fill(cr, pal::kWhite);
    BusPictogram(cr, 14, 14, 22, 15, pal::kGreen, pal::kWhite);
    // Timetable plate.
    RoundRect(cr, 17, 50, 16, 20, 2);
    FillOutline(cr, pal::kWhite, 2);
    for (int i = 0; i < 3; ++i) {
        Rect(cr, 20, 54 + i * 5, 10, 2);
        Fill(cr, pal::kNavy);
    }
    SaveAlpha(p, game_files::kBusStop);
}

// A yellow diamond warning sign: bus stop ahead.
void DrawBusStopAheadSign() {
    Picture p(110, 110);
    cairo_t* cr = p.cr;
    const double outer[] = {55, 2, 108, 55, 55, 108, 2, 55};
    Polygon(cr, outer, 4);
    Fill(cr, pal::kInk);
    const double inner[] = {55, 8, 102, 55, 55, 102, 8, 55};
    Polygon(cr, inner, 4);
    Fill(cr, pal::kYellow);
    const double rim[] = {55, 13, 97, 55, 55, 97, 13, 55};
    Polygon(cr, rim, 4);
    SetColour(cr, pal::kInk);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    BusPictogram(cr, 34, 22, 42, 27, pal::kInk, pal::kYellow);
    Lettering(cr, Font::kJapanese, 18, 55, 74, "バス停", pal::kInk, pal::kInk, 0.8);
    SaveKeyed(p, game_files::kBusStopAhead);
}

// From start (x 20) to goal (x 320) inside the picture: x 90 and 390 on the screen.
void DrawProgressBar() {
    Picture p(340, 28);
    cairo_t* cr = p.cr;
    RoundRect(cr, 8, 6, 324, 16, 8);
    FillOutline(cr, pal::kRoad, 2.5);
    for (int i = 0; i < 12; ++i) {
        Rect(cr, 30 + i * 24, 13, 12, 2);
        Fill(cr, pal::kWhite);
    }
    // Start post and chequered goal.
    RoundRect(cr, 17, 2, 6, 24, 2);
    FillOutline(cr, pal::kGreen, 2);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 2; ++col) {
            Rect(cr, 314 + col * 6, 2 + row * 6, 6, 6);
            Fill(cr, (row + col) % 2 ? pal::kInk : pal::kWhite);
        }
    }
    Rect(cr, 314, 2, 12, 24);
    SetColour(cr, pal::kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    SaveAlpha(p, game_files::kProgressBar);
}

// Big lettering with a white halo outside the ink outline, so it reads on any background.
void BigLetters(cairo_t* cr, Font font, double size, double cx, double cy, const char* text,
                Rgb fill) {
    Lettering(cr, font, size, cx, cy, text, pal::kWhite, pal::kWhite, size * 0.16);
    Lettering(cr, font, size, cx, cy, text, fill, pal::kInk, size * 0.08);
}

void DrawCountdown(const char* text, Rgb colour, const game_files::GameFile& file) {
    Picture p(240, 240);
    // Shrink wide words so the outlines stay inside the picture.
    const double width = TextWidth(p.cr, Font::kLatin, 190, text);
    const double size = width > 180 ? 190 * 180 / width : 190;
    BigLetters(p.cr, Font::kLatin, size, 120, 120, text, colour);
    SaveAlpha(p, file);
}

void DrawFinishBanner() {
    Picture p(400, 160);
    cairo_t* cr = p.cr;
    // Chequered ribbons above and below the word.
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 40; ++col) {
            Rect(cr, col * 10, (row == 0 ? 6 : 136) + 0, 10, 9);
            Fill(cr, col % 2 ? pal::kInk : pal::kWhite);
            Rect(cr, col * 10, (row == 0 ? 15 : 145), 10, 9);
            Fill(cr, col % 2 ? pal::kWhite : pal::kInk);
        }
    }
    BigLetters(cr, Font::kLatin, 74, 200, 80, "FINISH!", pal::kYellow);
    SaveAlpha(p, game_files::kFinishBanner);
}

}  // namespace

void DrawSignPictures() {
    DrawBusStop();
    DrawBusStopAheadSign();
    DrawProgressBar();
    DrawCountdown("3", pal::kRed, game_files::kCountdownThree);
    DrawCountdown("2", pal::kOrange, game_files::kCountdownTwo);
    DrawCountdown("1", pal::kYellow, game_files::kCountdownOne);
    DrawCountdown("GO!", pal::kGreen, game_files::kCountdownGo);
    DrawFinishBanner();
}

}  // namespace assetgen

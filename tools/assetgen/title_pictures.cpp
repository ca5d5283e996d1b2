// The title screen with its prompt, the difficulty buttons and their highlight frame, and the
// result screen.
#include <cmath>
#include <numbers>

#include "draw.h"
#include "pictures.h"

namespace assetgen {

namespace {

// Paints the title screen, its prompt and difficulty buttons, and the result screen with cairo,
// each in a Picture of its own that is then saved under a game_files entry. Painting order does
// the layering: a later shape hides what lies under it, so sky and landscape come first and
// lettering last. The shape helpers leave a path in the cairo context, and the fill or stroke
// after them uses it with the colour set at that time. Both full screens share CountryRoad, which
// paints no sky: the caller fills the part above the horizon first.
void Cloud(cairo_t* cr, double x, double y, double s) {
    const double parts[][3] = {{-30, 6, 22}, {0, -6, 28}, {30, 4, 22}, {10, 10, 24}};
    for (const auto& q : parts) {
        Ellipse(cr, x + q[0] * s, y + q[1] * s, q[2] * s * 1.2, q[2] * s);
    }
    SetColour(cr, pal::kInk);
    cairo_set_line_width(cr, 6);
    // The four puffs form one path, stroked first and then filled. The fill hides the inner half
    // of the 6 px line and the arcs where puffs overlap, so about 3 px of ink remain around the
    // joint outline. Filling first would leave those arcs visible inside the cloud.
    cairo_stroke_preserve(cr);
    Fill(cr, pal::kCloud);
}

void Sun(cairo_t* cr, double x, double y, double r) {
    SetColour(cr, Rgb{255, 236, 150});
    // Twelve rays, 30 degrees apart. Each is a triangle with its base at 1.1 r, pi/16 wide, and
    // its tip at 1.7 r over the middle of the base, hence pi/32. For r = 26 a ray runs from 28.6
    // to 44.2 px from the centre, just clear of the disc.
    for (int i = 0; i < 12; ++i) {
        const double a = i * std::numbers::pi / 6;
        const double b = a + std::numbers::pi / 16;
        cairo_move_to(cr, x + r * 1.1 * std::cos(a), y + r * 1.1 * std::sin(a));
        cairo_line_to(cr, x + r * 1.7 * std::cos(a + std::numbers::pi / 32),
                      y + r * 1.7 * std::sin(a + std::numbers::pi / 32));
        cairo_line_to(cr, x + r * 1.1 * std::cos(b), y + r * 1.1 * std::sin(b));
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    Ellipse(cr, x, y, r, r);
    FillOutline(cr, pal::kYellow, 3);
}

// Hills and rice fields with a road from the vanishing point (240, horizon) to the bottom.
void CountryRoad(cairo_t* cr, double horizon, double bottom) {
    const double far[] = {0,   horizon,      0,   horizon - 40, 70,  horizon - 62,
                          150, horizon - 30, 230, horizon - 70, 320, horizon - 36,
                          400, horizon - 74, 480, horizon - 40, 480, horizon};
    // The last argument counts points, not numbers: 18 values make 9 points. It must follow any
    // change to the array.
    Polygon(cr, far, 9);
    FillOutline(cr, pal::kMountainFar, 3);
    const double near[] = {0,   horizon,      0,   horizon - 18, 90,  horizon - 34,
                           180, horizon - 12, 300, horizon - 28, 400, horizon - 10,
                           480, horizon - 24, 480, horizon};
    Polygon(cr, near, 8);
    FillOutline(cr, pal::kMountain, 3);
    // The grass starts at the horizon and covers whatever the ridge outlines paint below it.
    Rect(cr, 0, horizon, 480, bottom - horizon);
    Fill(cr, pal::kGrass);
    const double span = bottom - horizon;
    double prev = horizon;
    // Band edges lie at k * k hundredths of the span, so bands grow towards the viewer, and k = 10
    // lands on the bottom and ends the loop. With horizon 300 and bottom 640 the edges are 303.4,
    // 313.6, 330.6 and so on; even bands are painted over the grass, odd ones keep it.
    for (int k = 1; prev < bottom; ++k) {
        const double y = horizon + span * (k * k) / 100.0;
        if (k % 2 == 0) {
            Rect(cr, 0, prev, 480, y - prev);
            Fill(cr, pal::kPaddy);
        }
        prev = y;
    }
    // The span cancels out again below, so the road is 200 px to each side of x 240 at the bottom
    // whatever the horizon. The pavement reaches 260 px, past the edges of a 480 px picture.
    // bottom must lie below horizon, since the span is a divisor.
    const double spread = 200.0 / span;
    const double pavement[] = {
        240, horizon, 240 - 1.3 * spread * span, bottom, 240 + 1.3 * spread * span, bottom};
    Polygon(cr, pavement, 3);
    Fill(cr, pal::kPavement);
    const double road[] = {240, horizon, 240 - spread * span, bottom, 240 + spread * span, bottom};
    Polygon(cr, road, 3);
    SetGradient(cr, 0, horizon, Rgb{128, 132, 142}, 0, bottom, pal::kRoad);
    cairo_fill(cr);
    // Centre dashes growing towards the viewer.
    SetColour(cr, pal::kWhite);
    // Dashes start on the same squared scale as the field bands and end half a step later. For a
    // span of 340 the first covers 3.4 to 7.65 px below the horizon. At k = 10 the start reaches
    // the bottom, so nine dashes are drawn.
    for (int k = 1; k < 12; ++k) {
        const double y0 = horizon + span * (k * k) / 100.0;
        const double y1 = horizon + span * ((k + 0.5) * (k + 0.5)) / 100.0;
        if (y0 >= bottom) {
            break;
        }
        // Half the dash width, from 1 px at the horizon to 9 px at the bottom, taken at both ends
        // so that the dash tapers with the road.
        const double w0 = 1 + 8 * (y0 - horizon) / span;
        const double w1 = 1 + 8 * (y1 - horizon) / span;
        const double dash[] = {240 - w0, y0, 240 + w0, y0, 240 + w1, y1, 240 - w1, y1};
        Polygon(cr, dash, 4);
        cairo_fill(cr);
    }
}

void DrawTitleArt() {
    Picture p(480, 640);
    cairo_t* cr = p.cr;
    SetGradient(cr, 0, 0, pal::kSkyTop, 0, 300, pal::kSkyLow);
    Rect(cr, 0, 0, 480, 300);
    cairo_fill(cr);
    // Sun and clouds go before the landscape so that the mountains can hide them: the disc spans y
    // 206 to 258, while the far ridge near x 408 rises to about y 229.
    Sun(cr, 408, 232, 26);
    Cloud(cr, 70, 228, 0.8);
    Cloud(cr, 330, 36, 0.7);
    CountryRoad(cr, 300, 640);
    // The bus waiting at its stop, clear of the prompt and the buttons below y 450.
    cairo_save(cr);
    // The bus is drawn in its own 100 px wide space. Scaled by 1.2 it spans x 180 to 300, centred
    // on the road, and its tyres end near y 435. The restore afterwards puts later shapes back in
    // picture coordinates.
    cairo_translate(cr, 180, 284);
    cairo_scale(cr, 1.2, 1.2);
    DrawBusRear(cr, BusLook::kRetro);
    cairo_restore(cr);
    // Bus stop on the left kerb.
    RoundRect(cr, 90, 300, 7, 110, 2);
    FillOutline(cr, pal::kGreyLight, 3);
    Ellipse(cr, 93.5, 298, 22, 22);
    FillOutline(cr, pal::kRed, 3);
    Ellipse(cr, 93.5, 298, 14, 14);
    Fill(cr, pal::kWhite);
    Lettering(cr, Font::kJapanese, 13, 93.5, 298, "バス", pal::kGreen, pal::kGreen, 0);
    // Name of the game.
    Lettering(cr, Font::kLatin, 70, 240, 118, "Marumichi", pal::kWhite, pal::kWhite, 22);
    // The same text at the same place as the wider white pass, which stays visible as a rim around
    // the ink. In the other order the white would cover the orange.
    Lettering(cr, Font::kLatin, 70, 240, 118, "Marumichi", pal::kOrange, pal::kInk, 10);
    RoundRect(cr, 120, 172, 240, 48, 24);
    FillOutline(cr, pal::kRed, 4);
    Lettering(cr, Font::kJapanese, 34, 240, 196, "まるみちバス", pal::kWhite, pal::kWhite, 0.5);
    SaveAlpha(p, game_files::kTitleArt);
}

void DrawPressAnyKey() {
    Picture p(320, 40);
    Lettering(p.cr, Font::kLatin, 28, 160, 20, "PRESS ANY KEY", pal::kWhite, pal::kInk, 6);
    SaveAlpha(p, game_files::kPressAnyKey);
}

void DrawDifficultyButton(const char* text, Rgb colour, const game_files::GameFile& file) {
    Picture p(150, 56);
    // The 6 px margin leaves room for the outline, which would otherwise be cut off at the
    // picture's edge.
    RoundRect(p.cr, 6, 6, 138, 44, 14);
    FillOutline(p.cr, colour, 4);
    Lettering(p.cr, Font::kLatin, 28, 75, 28, text, pal::kWhite, pal::kInk, 5);
    SaveAlpha(p, file);
}

// The highlight frame behind the chosen button: a thick yellow ring, keyed inside and out.
void DrawDifficultyHighlight() {
    Picture p(170, 72);
    cairo_t* cr = p.cr;
    RoundRect(cr, 3, 3, 164, 66, 20);
    Fill(cr, pal::kInk);
    RoundRect(cr, 6, 6, 158, 60, 18);
    Fill(cr, pal::kYellow);
    RoundRect(cr, 11, 11, 148, 50, 14);
    // CLEAR erases to transparent whatever the source colour. The hole leaves a 5 px yellow ring
    // inside a 3 px ink rim, and is larger than the 138 x 44 button face by 5 px at each side and
    // 3 px above and below when centred on it.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    SaveKeyed(p, game_files::kDifficultyHighlight);
}

}  // namespace

void DrawTitlePictures() {
    DrawTitleArt();
    DrawPressAnyKey();
    DrawDifficultyButton("EASY", pal::kGreen, game_files::kEasyButton);
    DrawDifficultyButton("HARD", pal::kRed, game_files::kHardButton);
    DrawDifficultyHighlight();
}

// Red digits 128 px high go at y 170 to 300 from x 90, 140 or 190: that band stays light
// and plain, with the seconds label to the right of x 290.
void DrawResultPicture() {
    Picture p(480, 640);
    cairo_t* cr = p.cr;
    SetGradient(cr, 0, 0, pal::kSkyLow, 0, 430, pal::kCream);
    Rect(cr, 0, 0, 480, 430);
    cairo_fill(cr);
    // The horizon matches the lower end of the sky rectangle, so no unpainted strip remains
    // between them.
    CountryRoad(cr, 430, 640);
    cairo_save(cr);
    cairo_translate(cr, 200, 452);
    cairo_scale(cr, 0.8, 0.8);
    DrawBusRear(cr, BusLook::kRetro);
    cairo_restore(cr);
    // Heading on a ribbon.
    RoundRect(cr, -10, 44, 500, 94, 0);
    FillOutline(cr, pal::kBlue, 5);
    Lettering(cr, Font::kLatin, 72, 240, 92, "RESULT", pal::kWhite, pal::kWhite, 18);
    Lettering(cr, Font::kLatin, 72, 240, 92, "RESULT", pal::kYellow, pal::kInk, 8);
    // The panel spans y 158 to 314 and so encloses the whole digit band.
    RoundRect(cr, 24, 158, 432, 156, 24);
    FillOutline(cr, pal::kWhite, 5);
    Lettering(cr, Font::kJapanese, 96, 372, 244, "秒", pal::kNavy, pal::kNavy, 2);
    RoundRect(cr, 100, 350, 280, 52, 26);
    FillOutline(cr, pal::kOrange, 4);
    Lettering(cr, Font::kJapanese, 28, 240, 376, "おつかれさまでした！", pal::kWhite, pal::kInk,
              0.5);
    RoundRect(cr, 110, 588, 260, 36, 18);
    FillOutline(cr, pal::kNavy, 3);
    Lettering(cr, Font::kJapanese, 20, 240, 606, "SPACE でタイトルへ", pal::kWhite, pal::kWhite, 0);
    SaveAlpha(p, game_files::kResultScreen);
}

}  // namespace assetgen

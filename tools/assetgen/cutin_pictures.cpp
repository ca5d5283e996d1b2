// Comic panels for a passenger boarding (in: a greeting) and thanking the driver (out).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "draw.h"
#include "pictures.h"

namespace assetgen {

namespace {

constexpr double kLine = 4.0;

// Selects coat, clothes, hair and mouth in DrawPassenger. The final else branches there differ: an
// added value would get the office worker's coat and hair but the grandma's blouse and buttons, so
// extend each chain together.
enum class Who { kStudent, kGrandma, kOfficeWorker };

// Paints the panel from back to front: flat colour, rays clipped to the rounded frame, then the
// ink border. The path has to be built again for the border because cairo_clip consumes it.
void PanelBackground(cairo_t* cr, Rgb back, Rgb rays) {
    RoundRect(cr, 6, 6, 388, 248, 14);
    SetColour(cr, back);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Speed rays from behind the passenger.
    SetColour(cr, rays);
    // Each step of i is 15 degrees and only even steps are drawn, giving twelve wedges with equal
    // gaps; i = 2 covers 30 to 45 degrees. The radius of 500 exceeds the distance of about 318
    // from (110, 150) to the farthest panel corner, so the clip trims the outer ends.
    for (int i = 0; i < 24; i += 2) {
        const double a0 = i * std::numbers::pi / 12;
        const double a1 = (i + 1) * std::numbers::pi / 12;
        cairo_move_to(cr, 110, 150);
        cairo_line_to(cr, 110 + 500 * std::cos(a0), 150 + 500 * std::sin(a0));
        cairo_line_to(cr, 110 + 500 * std::cos(a1), 150 + 500 * std::sin(a1));
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);
    // The clip is gone by now, so the 6 wide stroke shows on both sides of the edge, from 3 to 9
    // at the left, and still fits the picture.
    RoundRect(cr, 6, 6, 388, 248, 14);
    SetColour(cr, pal::kInk);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

void Eyes(cairo_t* cr, double cx, double cy, bool happy) {
    for (double dx : {-20.0, 20.0}) {
        if (happy) {
            // Closed, smiling eyes.
            cairo_set_line_width(cr, 4);
            SetColour(cr, pal::kInk);
            // Cairo's y axis points down, so angles between pi and 2 pi trace the upper half of
            // the circle and the eye becomes an arch.
            cairo_arc(cr, cx + dx, cy + 4, 8, std::numbers::pi * 1.1, std::numbers::pi * 1.9);
            cairo_stroke(cr);
        } else {
            Ellipse(cr, cx + dx, cy, 6, 8);
            Fill(cr, pal::kInk);
            Ellipse(cr, cx + dx + 2, cy - 3, 2.2, 2.5);
            Fill(cr, pal::kWhite);
        }
    }
    for (double dx : {-30.0, 30.0}) {
        Ellipse(cr, cx + dx, cy + 16, 8, 5);
        // Fill paints at full opacity, so the cheeks set their colour by hand to let the skin show
        // through.
        SetColour(cr, pal::kPink, 0.7);
        cairo_fill(cr);
    }
}

void Mouth(cairo_t* cr, double cx, double cy, bool open) {
    if (open) {
        // Starts a separate subpath, so the arc is not joined to an earlier point; closing the
        // lower half circle then gives the mouth its straight top edge.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, 12, 0, std::numbers::pi);
        cairo_close_path(cr);
        FillOutline(cr, Rgb{200, 60, 70}, 3);
    } else {
        cairo_set_line_width(cr, 4);
        SetColour(cr, pal::kInk);
        cairo_arc(cr, cx, cy - 6, 12, std::numbers::pi * 0.2, std::numbers::pi * 0.8);
        cairo_stroke(cr);
    }
}

// Head centred at (110, 118), shoulders reaching the panel's bottom edge.
void DrawPassenger(cairo_t* cr, Who who, bool thanking) {
    const double hx = 110;
    const double hy = 118;
    cairo_save(cr);
    RoundRect(cr, 6, 6, 388, 248, 14);
    cairo_clip(cr);
    if (who == Who::kStudent) {
        // Long hair behind the head.
        RoundRect(cr, hx - 62, hy - 50, 124, 130, 50);
        FillOutline(cr, Rgb{90, 56, 40}, kLine);
    }
    // Body.
    const Rgb coat = who == Who::kStudent   ? pal::kNavy
                     : who == Who::kGrandma ? pal::kPurple
                                            : Rgb{60, 70, 96};
    // The lowest points, at y = 262, lie below the panel edge at 254, so the clip cuts off the
    // body's bottom outline and the figure seems to continue past the frame.
    const double body[] = {hx - 80, 262, hx - 70, 196, hx - 30, 176,
                           hx + 30, 176, hx + 70, 196, hx + 80, 262};
    Polygon(cr, body, 6);
    FillOutline(cr, coat, kLine);
    if (who == Who::kStudent) {
        const double collar[] = {hx - 60, 190, hx, 236, hx + 60, 190, hx + 30, 178, hx - 30, 178};
        Polygon(cr, collar, 5);
        FillOutline(cr, pal::kNavy, kLine);
        const double inner[] = {hx - 20, 180, hx, 214, hx + 20, 180};
        Polygon(cr, inner, 3);
        FillOutline(cr, pal::kWhite, 3);
        const double ribbon[] = {hx - 22, 204, hx + 22, 204, hx + 8, 222, hx, 212, hx - 8, 222};
        Polygon(cr, ribbon, 5);
        FillOutline(cr, pal::kRed, 3);
    } else if (who == Who::kOfficeWorker) {
        const double shirt[] = {hx - 24, 178, hx + 24, 178, hx, 250};
        Polygon(cr, shirt, 3);
        FillOutline(cr, pal::kWhite, 3);
        const double tie[] = {hx - 7, 182, hx + 7, 182, hx + 10, 236, hx, 248, hx - 10, 236};
        Polygon(cr, tie, 5);
        FillOutline(cr, pal::kRed, 3);
    } else {
        const double blouse[] = {hx - 22, 178, hx + 22, 178, hx, 206};
        Polygon(cr, blouse, 3);
        FillOutline(cr, pal::kCream, 3);
        for (int i = 0; i < 3; ++i) {
            Ellipse(cr, hx + 40, 210 + i * 16, 4, 4);
            FillOutline(cr, pal::kYellow, 2);
        }
    }
    // Neck and face.
    Rect(cr, hx - 14, hy + 40, 28, 22);
    FillOutline(cr, pal::kSkin, 3);
    Ellipse(cr, hx, hy, 54, 58);
    FillOutline(cr, pal::kSkin, kLine);
    // Hair on top.
    if (who == Who::kStudent) {
        cairo_move_to(cr, hx - 56, hy + 10);
        cairo_curve_to(cr, hx - 60, hy - 70, hx + 60, hy - 70, hx + 56, hy + 10);
        cairo_line_to(cr, hx + 40, hy - 22);
        cairo_line_to(cr, hx + 10, hy - 26);
        cairo_line_to(cr, hx - 6, hy - 18);
        cairo_line_to(cr, hx - 30, hy - 28);
        cairo_close_path(cr);
        FillOutline(cr, Rgb{90, 56, 40}, kLine);
    } else if (who == Who::kGrandma) {
        // The bun spans y = 34 to 70 and is drawn first, so the hair below, whose top is at about
        // 65 in the middle, overlaps its lower edge.
        Ellipse(cr, hx, hy - 66, 24, 18);
        FillOutline(cr, pal::kGreyLight, kLine);
        cairo_move_to(cr, hx - 56, hy);
        cairo_curve_to(cr, hx - 58, hy - 70, hx + 58, hy - 70, hx + 56, hy);
        cairo_curve_to(cr, hx + 30, hy - 34, hx - 30, hy - 34, hx - 56, hy);
        cairo_close_path(cr);
        FillOutline(cr, pal::kGreyLight, kLine);
    } else {
        cairo_move_to(cr, hx - 56, hy - 4);
        cairo_curve_to(cr, hx - 60, hy - 74, hx + 60, hy - 74, hx + 56, hy - 4);
        cairo_line_to(cr, hx + 46, hy - 30);
        cairo_line_to(cr, hx - 20, hy - 34);
        cairo_line_to(cr, hx - 46, hy - 24);
        cairo_close_path(cr);
        FillOutline(cr, pal::kInk, kLine);
    }
    Eyes(cr, hx, hy + 4, thanking);
    if (who == Who::kGrandma) {
        // Round glasses.
        SetColour(cr, pal::kInk);
        cairo_set_line_width(cr, 3);
        for (double dx : {-20.0, 20.0}) {
            Ellipse(cr, hx + dx, hy + 4, 14, 13);
            cairo_stroke(cr);
        }
        // The bridge runs between the inner lens edges: centres 20 from the middle less a radius
        // of 14 leaves 6 on each side.
        cairo_move_to(cr, hx - 6, hy + 2);
        cairo_line_to(cr, hx + 6, hy + 2);
        cairo_stroke(cr);
    }
    // A greeting is drawn with an open mouth for everyone; when thanking, only the student keeps
    // it open and the others smile with closed lips.
    Mouth(cr, hx, hy + 32, !thanking || who == Who::kStudent);
    cairo_restore(cr);
}

// A speech bubble on the right with one or two lines of Japanese.
void Bubble(cairo_t* cr, const char* line1, const char* line2) {
    const double tail[] = {196, 112, 226, 96, 226, 128};
    RoundRect(cr, 212, 40, 170, 140, 40);
    SetColour(cr, pal::kWhite);
    cairo_fill_preserve(cr);
    SetColour(cr, pal::kInk);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    Polygon(cr, tail, 3);
    FillOutline(cr, pal::kWhite, kLine);
    // Paints over the tail's base line at x = 226, whose stroke covers 224 to 228, so that tail
    // and bubble read as one shape.
    Rect(cr, 224, 100, 8, 24);
    Fill(cr, pal::kWhite);
    double size = 30;
    for (const char* line : {line1, line2}) {
        const double w = TextWidth(cr, Font::kJapanese, 30, line);
        if (w > 146) {
            size = std::min(size, 30 * 146 / w);
        }
    }
    // line2 may be empty but not null. A single line sits at the bubble's middle, y = 110; two
    // lines sit about evenly above and below it.
    const bool two = line2[0] != '\0';
    Lettering(cr, Font::kJapanese, size, 297, two ? 88 : 110, line1, pal::kInk, pal::kInk, 1);
    if (two) {
        Lettering(cr, Font::kJapanese, size, 297, 134, line2, pal::kInk, pal::kInk, 1);
    }
}

struct CutIn {
    Who who;
    bool thanking;
    const char* line1;
    const char* line2;
    // Only a reference is kept, so the entry must outlive the panel table.
    const game_files::GameFile& file;
};

}  // namespace

// Gives each panel a fresh picture, so no path, clip or colour carries over, and paints
// background, passenger and bubble in that order, since later shapes cover earlier ones.
// SetOutputRoot has to come first if the files belong anywhere but the current folder.
void DrawCutInPictures() {
    const CutIn panels[] = {
        {Who::kStudent, false, "おはよう", "ございます！", game_files::kStudentBoarding},
        {Who::kStudent, true, "ありがとう", "ございました！", game_files::kStudentThanking},
        {Who::kGrandma, false, "よろしく", "ねぇ", game_files::kGrandmaBoarding},
        {Who::kGrandma, true, "ありがとね", "運転手さん", game_files::kGrandmaThanking},
        {Who::kOfficeWorker, false, "駅まで", "お願いします", game_files::kOfficeWorkerBoarding},
        {Who::kOfficeWorker, true, "助かりました！", "", game_files::kOfficeWorkerThanking},
    };
    for (const CutIn& c : panels) {
        Picture p(400, 260);
        if (c.thanking) {
            PanelBackground(p.cr, Rgb{255, 214, 226}, Rgb{255, 236, 242});
        } else {
            PanelBackground(p.cr, Rgb{255, 226, 120}, Rgb{255, 244, 190});
        }
        DrawPassenger(p.cr, c.who, c.thanking);
        Bubble(p.cr, c.line1, c.line2);
        SaveAlpha(p, c.file);
    }
}

}  // namespace assetgen

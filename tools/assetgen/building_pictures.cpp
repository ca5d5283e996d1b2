// Roadside buildings, 360 x 300, in an oblique view: the end facing the bus and the long front
// facing the road. The right-side picture is the mirror view of the same building; signs and
// shop fronts are drawn in the face's own coordinates, so their lettering never reads mirrored.
#include <cmath>

#include "draw.h"
#include "pictures.h"

namespace assetgen {

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 300;
constexpr double kSlant = 0.5;  // rise of the road-side front per pixel across
constexpr double kLine = 3.0;

struct Block {
    double x0;    // left edge of the end face (left-side layout)
    double base;  // ground line of the end face
    double w;     // width of the end face
    double h;     // wall height
    double d;     // length along the road
    bool right;   // mirror view for the right side of the road
};

// Left-side layout coordinates; mirrored for the right side.
void World(cairo_t* cr, const Block& b) {
    cairo_identity_matrix(cr);
    if (b.right) {
        cairo_translate(cr, kWidth, 0);
        cairo_scale(cr, -1, 1);
    }
}

// The ground plane at height lift: (a across the end, b along the road).
void Ground(cairo_t* cr, const Block& b, double lift) {
    World(cr, b);
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1, 0, 1, -kSlant, b.x0, b.base - lift);
    cairo_transform(cr, &m);
}

// The road-side front: u left to right in the picture, v = 0 on the ground, negative upwards.
void SideFace(cairo_t* cr, const Block& b) {
    cairo_identity_matrix(cr);
    cairo_matrix_t m;
    if (b.right) {
        cairo_matrix_init(&m, 1, kSlant, 0, 1, kWidth - b.x0 - b.w - b.d, b.base - kSlant * b.d);
    } else {
        cairo_matrix_init(&m, 1, -kSlant, 0, 1, b.x0 + b.w, b.base);
    }
    cairo_transform(cr, &m);
}

// The end facing the bus: a left to right, v = 0 on the ground.
void EndFace(cairo_t* cr, const Block& b) {
    cairo_identity_matrix(cr);
    cairo_translate(cr, b.right ? kWidth - b.x0 - b.w : b.x0, b.base);
}

void Box(cairo_t* cr, const Block& b, Rgb end, Rgb side, Rgb roof) {
    SideFace(cr, b);
    Rect(cr, 0, -b.h, b.d, b.h);
    FillOutline(cr, side, kLine);
    Ground(cr, b, b.h);
    Rect(cr, 0, 0, b.w, b.d);
    FillOutline(cr, roof, kLine);
    EndFace(cr, b);
    Rect(cr, 0, -b.h, b.w, b.h);
    FillOutline(cr, end, kLine);
}

// A paved lot under the building that reaches out to the road.
void Lot(cairo_t* cr, const Block& b, double toRoad, Rgb colour) {
    Ground(cr, b, 0);
    Rect(cr, -10, -10, b.w + 10 + toRoad, b.d + 16);
    FillOutline(cr, colour, 2);
}

// The roof plane of a gable house that faces the road, drawn in world space: from the eave
// (overhang past the block's end, drop below its top) up to the ridge, rise above the eave.
void SideRoof(cairo_t* cr, const Block& b, double overhang, double drop, double rise, Rgb colour) {
    const double eaveY = b.base - b.h + drop;
    const double apexX = b.x0 + b.w / 2;
    const double apexY = b.base - b.h - rise;
    const double roof[] = {b.x0 + b.w + overhang,
                           eaveY,
                           b.x0 + b.w + overhang + b.d,
                           eaveY - kSlant * b.d,
                           apexX + b.d,
                           apexY - kSlant * b.d,
                           apexX,
                           apexY};
    Polygon(cr, roof, 4);
    FillOutline(cr, colour, kLine);
}

void Window(cairo_t* cr, double x, double y, double w, double h) {
    Rect(cr, x, y, w, h);
    FillOutline(cr, pal::kGlass, 2.5);
    const double glint[] = {x + w * 0.15, y + h * 0.15, x + w * 0.4, y + h * 0.15,
                            x + w * 0.2,  y + h * 0.85, x + w * 0.1, y + h * 0.85};
    Polygon(cr, glint, 4);
    Fill(cr, pal::kWhite);
}

void Sign(cairo_t* cr, double x, double y, double w, double h, Rgb back, Rgb ink, const char* text,
          Font font) {
    RoundRect(cr, x, y, w, h, 3);
    FillOutline(cr, back, 2.5);
    double size = h * 0.72;
    const double tw = TextWidth(cr, font, size, text);
    if (tw > w * 0.9) {
        size *= w * 0.9 / tw;
    }
    Lettering(cr, font, size, x + w / 2, y + h / 2, text, ink, ink, 0);
}

void Tree(cairo_t* cr, double x, double ground, double size) {
    Rect(cr, x - size * 0.1, ground - size * 0.9, size * 0.2, size * 0.9);
    FillOutline(cr, pal::kBrown, 2.5);
    Ellipse(cr, x, ground - size, size * 0.55, size * 0.5);
    FillOutline(cr, pal::kGreen, kLine);
    Ellipse(cr, x - size * 0.18, ground - size * 1.15, size * 0.2, size * 0.14);
    Fill(cr, pal::kGrass);
}

// Shop front: a glass wall with a door and a coloured fascia carrying the shop's name.
void ShopFront(cairo_t* cr, const Block& b, Rgb fascia, Rgb stripe, Rgb ink, const char* name) {
    SideFace(cr, b);
    Rect(cr, 0, -b.h, b.d, 26);
    FillOutline(cr, fascia, kLine);
    Rect(cr, 0, -b.h + 26, b.d, 7);
    FillOutline(cr, stripe, 2);
    Sign(cr, 14, -b.h + 3, b.d - 28, 20, pal::kWhite, ink, name, Font::kJapanese);
    Window(cr, 10, -b.h + 40, b.d * 0.38, b.h - 46);
    Window(cr, b.d * 0.62 - 10, -b.h + 40, b.d * 0.38, b.h - 46);
    Rect(cr, b.d * 0.42, -b.h + 40, b.d * 0.16, b.h - 40);
    FillOutline(cr, pal::kGlassDark, 2.5);
    Rect(cr, b.d * 0.5 - 1, -b.h + 40, 2, b.h - 40);
    Fill(cr, pal::kInk);
}

void ParkingLines(cairo_t* cr, const Block& b) {
    Ground(cr, b, 0);
    SetColour(cr, pal::kWhite);
    for (int i = 0; i < 4; ++i) {
        Rect(cr, b.w + 6, 12 + i * 44, 28, 3);
        cairo_fill(cr);
    }
}

void PoleSign(cairo_t* cr, const Block& b, double along, Rgb colour, const char* text, Font font) {
    // Stands at the road edge of the lot, near the end facing the bus.
    World(cr, b);
    const double gx = b.x0 + b.w + 30 + along;
    const double gy = b.base - kSlant * along;
    Rect(cr, gx - 3, gy - 120, 6, 120);
    FillOutline(cr, pal::kGreyLight, 2.5);
    cairo_identity_matrix(cr);
    const double sx = b.right ? kWidth - gx : gx;
    Sign(cr, sx - 26, gy - 150, 52, 40, colour, pal::kWhite, text, font);
}

// apart: a four-storey block of flats with balconies facing the road.
void DrawApartmentBlock(bool right, const game_files::GameFile& file) {
    Picture p(kWidth, kHeight);
    cairo_t* cr = p.cr;
    const Block b{24, 284, 100, 176, 200, right};
    Lot(cr, b, 14, pal::kPavement);
    Box(cr, b, Rgb{236, 226, 200}, pal::kCream, pal::kGreyLight);
    SideFace(cr, b);
    for (int floor = 0; floor < 4; ++floor) {
        const double top = -b.h + 14 + floor * 41;
        for (int flat = 0; flat < 4; ++flat) {
            const double x = 10 + flat * 47;
            Rect(cr, x + 4, top, 32, 24);
            FillOutline(cr, pal::kGlassDark, 2);
            Rect(cr, x, top + 20, 40, 14);
            FillOutline(cr, pal::kWhite, 2.5);
            Rect(cr, x + 6, top + 22, 28, 3);
            Fill(cr, pal::kBlue);
        }
    }
    EndFace(cr, b);
    for (int floor = 0; floor < 4; ++floor) {
        Window(cr, 36, -b.h + 16 + floor * 41, 28, 20);
    }
    Sign(cr, 14, -24, 72, 18, pal::kNavy, pal::kWhite, "コーポ丸道", Font::kJapanese);
    // Water tank on the roof.
    World(cr, b);
    Rect(cr, b.x0 + 96, b.base - b.h - 52, 30, 24);
    FillOutline(cr, pal::kBlue, kLine);
    SaveAlpha(p, file);
}

void DrawConvenienceStore(bool right, const game_files::GameFile& file, Rgb fascia, Rgb stripe,
                          Rgb ink, const char* name, const char* pole, Font poleFont) {
    Picture p(kWidth, kHeight);
    cairo_t* cr = p.cr;
    const Block b{24, 284, 96, 92, 190, right};
    Lot(cr, b, 46, pal::kGreyLight);
    ParkingLines(cr, b);
    Box(cr, b, pal::kWhite, pal::kWhite, pal::kGrey);
    ShopFront(cr, b, fascia, stripe, ink, name);
    EndFace(cr, b);
    Rect(cr, 0, -b.h, b.w, 14);
    FillOutline(cr, fascia, 2.5);
    Window(cr, 20, -60, 56, 34);
    PoleSign(cr, b, 10, fascia, pole, poleFont);
    SaveAlpha(p, file);
}

// mafco: a small supermarket with fruit and vegetables out front.
void DrawSupermarket(bool right, const game_files::GameFile& file) {
    Picture p(kWidth, kHeight);
    cairo_t* cr = p.cr;
    const Block b{14, 284, 110, 104, 200, right};
    Lot(cr, b, 40, pal::kGreyLight);
    ParkingLines(cr, b);
    Box(cr, b, Rgb{246, 236, 214}, Rgb{246, 236, 214}, pal::kGrey);
    ShopFront(cr, b, pal::kGreen, pal::kYellow, pal::kRed, "スーパーまるいち");
    SideFace(cr, b);
    const Rgb crates[] = {pal::kRed, pal::kOrange, pal::kGreen, pal::kYellow};
    for (int i = 0; i < 4; ++i) {
        Rect(cr, 14 + i * 16, -18, 14, 14);
        FillOutline(cr, pal::kWood, 2);
        Ellipse(cr, 21 + i * 16, -19, 6, 4);
        Fill(cr, crates[i]);
    }
    EndFace(cr, b);
    Rect(cr, 0, -b.h, b.w, 16);
    FillOutline(cr, pal::kGreen, 2.5);
    Window(cr, 24, -70, 62, 38);
    SaveAlpha(p, file);
}

// settle: a two-storey house with a tiled gable roof, a hedge and a tree in the garden.
void DrawHouse(bool right, const game_files::GameFile& file) {
    Picture p(kWidth, kHeight);
    cairo_t* cr = p.cr;
    const Block b{40, 270, 110, 104, 140, right};
    Ground(cr, b, 0);
    Rect(cr, -14, -20, b.w + 70, b.d + 40);
    FillOutline(cr, pal::kGrass, 2);
    // Tree behind the house's far end.
    World(cr, b);
    Tree(cr, b.x0 + b.w + b.d + 12, b.base - kSlant * (b.d + 10), 62);
    SideFace(cr, b);
    Rect(cr, 0, -b.h, b.d, b.h);
    FillOutline(cr, pal::kCream, kLine);
    for (int floor = 0; floor < 2; ++floor) {
        for (int i = 0; i < 2; ++i) {
            const double x = 18 + i * 66;
            const double y = -b.h + 14 + floor * 50;
            Rect(cr, x - 8, y, 8, 30);
            FillOutline(cr, pal::kGreen, 2);
            Window(cr, x, y, 38, 30);
            Rect(cr, x + 38, y, 8, 30);
            FillOutline(cr, pal::kGreen, 2);
        }
    }
    Rect(cr, 96, -44, 26, 44);
    FillOutline(cr, pal::kBrown, 2.5);
    // Roof plane facing the road, then the gable end in front of it.
    World(cr, b);
    const double eaveY = b.base - b.h;
    const double apexX = b.x0 + b.w / 2;
    const double apexY = eaveY - 58;
    SideRoof(cr, b, 8, 4, 58, pal::kRoof);
    SetColour(cr, Rgb{64, 74, 104});
    cairo_set_line_width(cr, 2);
    for (int i = 1; i < 4; ++i) {
        const double t = i / 4.0;
        const double sx = b.x0 + b.w + 8 + (apexX - b.x0 - b.w - 8) * t;
        const double sy = eaveY + 4 + (apexY - eaveY - 4) * t;
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, sx + b.d, sy - kSlant * b.d);
    }
    cairo_stroke(cr);
    EndFace(cr, b);
    const double gable[] = {0, -b.h, b.w / 2, -b.h - 52, b.w, -b.h};
    Rect(cr, 0, -b.h, b.w, b.h);
    FillOutline(cr, pal::kCream, kLine);
    Polygon(cr, gable, 3);
    FillOutline(cr, pal::kCream, kLine);
    const double eaves[] = {-8,      -b.h + 4, b.w / 2, -b.h - 58,
                            b.w + 8, -b.h + 4, b.w / 2, -b.h - 48};
    Polygon(cr, eaves, 4);
    FillOutline(cr, pal::kRoof, kLine);
    Window(cr, 38, -b.h - 26, 34, 22);
    Window(cr, 20, -74, 70, 34);
    // Hedge along the road side of the garden.
    World(cr, b);
    for (int i = 0; i < 6; ++i) {
        const double along = -10 + i * 30;
        const double gx = b.x0 + b.w + 50 + along;
        const double gy = b.base + 10 - kSlant * along;
        Ellipse(cr, gx, gy - 10, 20, 14);
        FillOutline(cr, pal::kGreen, 2.5);
    }
    SaveAlpha(p, file);
}

// shobo: a fire station with red shutters and a hose-drying tower.
void DrawFireStation(bool right, const game_files::GameFile& file) {
    Picture p(kWidth, kHeight);
    cairo_t* cr = p.cr;
    const Block b{24, 284, 100, 110, 190, right};
    Lot(cr, b, 40, pal::kGreyLight);
    // Tower at the far end, behind the building.
    World(cr, b);
    const double tx = b.x0 + b.w + b.d - 10;
    const double ty = b.base - kSlant * (b.d - 10);
    Rect(cr, tx - 12, ty - 168, 24, 168);
    FillOutline(cr, pal::kWhite, kLine);
    for (int i = 0; i < 4; ++i) {
        Rect(cr, tx - 12, ty - 160 + i * 36, 24, 16);
        FillOutline(cr, pal::kRed, 2);
    }
    const double cap[] = {tx - 20, ty - 166, tx, ty - 186, tx + 20, ty - 166};
    Polygon(cr, cap, 3);
    FillOutline(cr, pal::kRed, kLine);
    Box(cr, b, pal::kWhite, pal::kWhite, pal::kGrey);
    SideFace(cr, b);
    Rect(cr, 0, -b.h, b.d, 28);
    FillOutline(cr, pal::kRed, kLine);
    Sign(cr, 40, -b.h + 4, b.d - 80, 20, pal::kWhite, pal::kRed, "丸道消防署", Font::kJapanese);
    for (int i = 0; i < 2; ++i) {
        const double x = 14 + i * 86;
        Rect(cr, x, -72, 76, 72);
        FillOutline(cr, pal::kRed, kLine);
        SetColour(cr, pal::kRedDark);
        cairo_set_line_width(cr, 2);
        for (int s = 1; s < 8; ++s) {
            cairo_move_to(cr, x + 3, -72 + s * 9);
            cairo_line_to(cr, x + 73, -72 + s * 9);
        }
        cairo_stroke(cr);
    }
    EndFace(cr, b);
    Rect(cr, 0, -b.h, b.w, 14);
    FillOutline(cr, pal::kRed, 2.5);
    Window(cr, 20, -80, 60, 30);
    Ellipse(cr, b.w / 2, -30, 14, 14);
    FillOutline(cr, pal::kRed, 2.5);
    Lettering(cr, Font::kJapanese, 16, b.w / 2, -30, "消", pal::kWhite, pal::kWhite, 0);
    SaveAlpha(p, file);
}

// tanbo: a rice paddy in rows of young plants, a farmhouse with a thatched roof behind it.
void DrawRicePaddy(bool right, const game_files::GameFile& file) {
    Picture p(kWidth, kHeight);
    cairo_t* cr = p.cr;
    const Block field{10, 290, 130, 0, 150, right};
    Ground(cr, field, 0);
    Rect(cr, 0, 0, field.w, field.d);
    FillOutline(cr, pal::kSoil, kLine);
    Rect(cr, 7, 7, field.w - 14, field.d - 14);
    Fill(cr, pal::kPaddyWater);
    SetColour(cr, pal::kGreenDark);
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 8; ++col) {
            Ellipse(cr, 16 + col * 15.5, 16 + row * 20, 4, 5);
            cairo_fill(cr);
        }
    }
    // Farmhouse at the far end of the field.
    const Block house{
        field.x0 + field.d + 16, field.base - kSlant * (field.d + 16), 80, 54, 80, right};
    Box(cr, house, Rgb{232, 214, 170}, Rgb{232, 214, 170}, pal::kSoil);
    SideFace(cr, house);
    Rect(cr, 10, -44, 28, 44);
    FillOutline(cr, pal::kWood, 2.5);
    Window(cr, 48, -40, 24, 22);
    World(cr, house);
    SideRoof(cr, house, 10, 6, 54, Rgb{206, 170, 96});
    EndFace(cr, house);
    const double thatch[] = {-10,           -house.h + 6, house.w / 2,
                             -house.h - 54, house.w + 10, -house.h + 6};
    Polygon(cr, thatch, 3);
    FillOutline(cr, Rgb{206, 170, 96}, kLine);
    Window(cr, 30, -40, 30, 22);
    // A scarecrow keeps watch near the road.
    World(cr, field);
    const double sx = field.x0 + field.w + 20;
    const double sy = field.base - 20;
    Rect(cr, sx - 2, sy - 60, 4, 60);
    Fill(cr, pal::kBrown);
    Rect(cr, sx - 24, sy - 46, 48, 4);
    Fill(cr, pal::kBrown);
    const double shirt[] = {sx - 14, sy - 48, sx + 14, sy - 48, sx + 10, sy - 22, sx - 10, sy - 22};
    Polygon(cr, shirt, 4);
    FillOutline(cr, pal::kBlue, 2.5);
    Ellipse(cr, sx, sy - 58, 9, 9);
    FillOutline(cr, pal::kCream, 2.5);
    const double hat[] = {sx - 16, sy - 60, sx + 16, sy - 60, sx, sy - 74};
    Polygon(cr, hat, 3);
    FillOutline(cr, pal::kYellow, 2.5);
    SaveAlpha(p, file);
}

}  // namespace

void DrawBuildingPictures() {
    // Left/right follows the driving scene's table: a file without suffix is the side the
    // original name suggests, the suffixed one its mirror view.
    DrawApartmentBlock(true, game_files::kApartmentBlockRight);
    DrawApartmentBlock(false, game_files::kApartmentBlockLeft);
    const Rgb sunflower{255, 200, 40};
    DrawConvenienceStore(false, game_files::kOrangeStoreLeft, pal::kOrange, sunflower, pal::kOrange,
                         "ひまわりマート", "24h", Font::kLatin);
    DrawConvenienceStore(true, game_files::kOrangeStoreRight, pal::kOrange, sunflower, pal::kOrange,
                         "ひまわりマート", "24h", Font::kLatin);
    DrawConvenienceStore(false, game_files::kPurpleStoreLeft, pal::kPink, pal::kPurple,
                         pal::kPurple, "コンビニさくら", "さくら", Font::kJapanese);
    DrawConvenienceStore(true, game_files::kPurpleStoreRight, pal::kPink, pal::kPurple,
                         pal::kPurple, "コンビニさくら", "さくら", Font::kJapanese);
    DrawSupermarket(false, game_files::kSupermarketLeft);
    DrawSupermarket(true, game_files::kSupermarketRight);
    DrawHouse(true, game_files::kHouseRight);
    DrawHouse(false, game_files::kHouseLeft);
    DrawFireStation(true, game_files::kFireStationRight);
    DrawFireStation(false, game_files::kFireStationLeft);
    DrawRicePaddy(false, game_files::kRicePaddyLeft);
    DrawRicePaddy(true, game_files::kRicePaddyRight);
}

}  // namespace assetgen

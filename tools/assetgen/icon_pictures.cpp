// The desktop icon in the sizes menus ask for: the easy bus, drawn by the game's own bus code at
// each size (sharper than scaling one picture), on a transparent ground so it suits any theme.
#include <string>

#include "draw.h"
#include "pictures.h"

namespace assetgen {

namespace {

// The bus filling fill of the picture's side, centred.
void DrawBus(Picture& p, double fill) {
    // The bus's ink spans about 125 of its 130 rows, centred on (50, 65).
    const double scale = p.width * fill / 125.0;
    cairo_save(p.cr);
    cairo_translate(p.cr, p.width / 2.0 - 50 * scale, p.height / 2.0 - 65 * scale);
    cairo_scale(p.cr, scale, scale);
    DrawBusRear(p.cr, BusLook::kRetro);
    cairo_restore(p.cr);
}

// The sunny sky of the title, for icons that may not be transparent.
void FillSky(Picture& p) {
    cairo_set_source_rgb(p.cr, 0.44, 0.75, 0.94);
    cairo_paint(p.cr);
}

}  // namespace

void DrawAppIcons() {
    for (int size : {32, 48, 64, 128, 256}) {
        Picture p(size, size);
        DrawBus(p, 125.0 / 132.0);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        SaveOther(p, "icons/hicolor/" + folder + "/apps/marumichi.png");
    }
    // The page's, for a phone's home screen: transparent ones for browsers that place them on
    // their own ground; one a launcher may cut to any shape, the bus well inside the middle
    // four fifths that every shape keeps; and an opaque one for iOS, which would fill
    // transparency with black.
    for (int size : {192, 512}) {
        Picture p(size, size);
        DrawBus(p, 125.0 / 132.0);
        SaveOther(p, "icons/web/icon-" + std::to_string(size) + ".png");
    }
    Picture maskable(512, 512);
    FillSky(maskable);
    DrawBus(maskable, 0.6);
    SaveOther(maskable, "icons/web/icon-maskable-512.png");
    Picture apple(180, 180);
    FillSky(apple);
    DrawBus(apple, 0.8);
    SaveOther(apple, "icons/web/apple-touch-icon.png");
}

}  // namespace assetgen

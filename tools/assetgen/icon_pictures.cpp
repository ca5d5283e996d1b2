// The desktop icon in the sizes menus ask for: the easy bus, drawn by the game's own bus code at
// each size (sharper than scaling one picture), on a transparent ground so it suits any theme.
#include <string>

#include "draw.h"
#include "pictures.h"

namespace assetgen {

void DrawAppIcons() {
    for (int size : {32, 48, 64, 128, 256}) {
        Picture p(size, size);
        // The bus's ink spans about 125 of its 130 rows, centred on (50, 65).
        const double scale = size / 132.0;
        cairo_translate(p.cr, size / 2.0 - 50 * scale, size / 2.0 - 65 * scale);
        cairo_scale(p.cr, scale, scale);
        DrawBusRear(p.cr, BusLook::kRetro);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        SaveOther(p, "icons/hicolor/" + folder + "/apps/marumichi.png");
    }
}

}  // namespace assetgen

// The picture groups; each writes its files under the output root.
#pragma once

#include <cairo.h>

namespace assetgen {

void DrawTitlePictures();
void DrawResultPicture();
void DrawRoadPictures();
void DrawVehiclePictures();
void DrawSignPictures();
void DrawBuildingPictures();
void DrawCutInPictures();
// The desktop icon in every size, under icons/ rather than img/: the game does not load it.
void DrawAppIcons();

// Shared by the title art, the bus pictures and the progress marker.
enum class BusLook { kRetro, kModern };
// The bus seen from behind, 100 x 130 at the current transformation.
void DrawBusRear(cairo_t* cr, BusLook look);

}  // namespace assetgen

// marumichi-assetgen [--preview DIR] OUTDIR
// Draws every picture and synthesises every sound of the game into OUTDIR/img and OUTDIR/snd.
// The same sources always give the same bytes. With --preview it also composes whole screens
// from the fresh files into DIR, to look at them as the game will show them.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "draw.h"
#include "pictures.h"
#include "preview.h"
#include "sounds.h"

int main(int argc, char** argv) {
    std::string preview;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc) {
            preview = argv[++i];
        } else {
            out = argv[i];
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: marumichi-assetgen [--preview DIR] OUTDIR\n");
        return 2;
    }
    assetgen::SetOutputRoot(out);
    assetgen::DrawRoadPictures();
    assetgen::DrawVehiclePictures();
    assetgen::DrawSignPictures();
    assetgen::DrawBuildingPictures();
    assetgen::DrawCutInPictures();
    assetgen::DrawTitlePictures();
    assetgen::DrawResultPicture();
    assetgen::DrawAppIcons();
    assetgen::MakeEffects();
    assetgen::MakeMusic();
    assetgen::CheckEveryFileWritten();
    if (!preview.empty()) {
        assetgen::ComposePreviews(out, preview);
    }
    return 0;
}

/*
 * Maps an entry of the file list to the platform call for its kind and hands the result straight
 * back, so callers check for failure themselves.
 */
#include "app/file_loads.h"

#include "platform/picture.h"
#include "platform/sound.h"

namespace game_files {

namespace {
constexpr int kSoundVoices = 3;
}  // namespace

int LoadPicture(const GameFile& file) {
    return platform::LoadImageFile(file.path, 0);
}

// handles needs room for file.tiles values, two for an obstacle strip.
int LoadTiles(const GameFile& file, int* handles) {
    return platform::LoadImageTiles(file.path, file.tiles, file.tilesAcross, file.tilesDown,
                                    file.tileWidth, file.tileHeight, handles, 0);
}

int LoadSound(const GameFile& file) {
    return platform::LoadSoundFile(file.path, kSoundVoices, -1);
}

int SetLoopPosition(const GameFile& file, int handle) {
    return platform::SetSoundLoopPosition(file.loopMilliseconds, handle);
}

}  // namespace game_files

// The scenes' loads of the list's entries (app/game_files.h), each with the arguments its kind
// is loaded with: the list is the only place that names a file or its layout.
#pragma once

#include "app/game_files.h"

namespace game_files {

// A picture or keyed picture: its handle, or -1.
int LoadPicture(const GameFile& file);
// A tile strip cut into file.tiles handles; 0, or -1 with every handle -1.
int LoadTiles(const GameFile& file, int* handles);
// A sound on three voices: its handle, or -1.
int LoadSound(const GameFile& file);
// Where looped play of the loaded sound resumes, from the entry.
int SetLoopPosition(const GameFile& file, int handle);

}  // namespace game_files

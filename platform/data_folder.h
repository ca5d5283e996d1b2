// Where the game's pictures and sounds are found, wherever the game is started from.
#pragma once

namespace platform {

// Makes the folder that holds img/ and snd/ the working directory, so that the game's "./img/..."
// and "./snd/..." paths find them. Tried in order: the working directory itself, the data folder
// of an installed tree (<exe dir>/../share/games/marumichi), the executable's own folder (an
// unpacked zip, or the build folder). When none has both, reports it as a fatal start-up failure
// (platform/report.h) naming the folders tried, leaves the working directory as it is and returns
// false.
bool EnterDataFolder();

}  // namespace platform

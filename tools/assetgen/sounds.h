// The sound files: effects as MP3, music as Ogg Vorbis.
#pragma once

namespace assetgen {

void MakeEffects();
void MakeMusic();

}  // namespace assetgen

// Getting the game's files ready before they are needed.
#pragma once

namespace platform {

// The pictures and sounds the game will load, in the order it first needs them. From this call
// on, the platform decodes them ahead of their loads, so that a later load usually finds its
// file ready: on a thread of its own on a desktop; in a browser, whose page has one thread, a
// file at a time in the start-up pause and in what is left of each frame. A load returns exactly
// what it would have returned anyway, in the window as headless, waiting for its own file only
// if it must (a close or a signal ends the wait). The title's files come first in the game's
// list, so they are ready within the start-up pause. Call before StartPlatform, so that the
// decoding goes on while the platform starts; a StartPlatform that fails, and StopPlatform, end
// it at once.
//
// Loads open regular files only (never a pipe or a device, which could block), and refuse
// pictures past 256 MiB of pixels in all and sounds past five minutes at 44.1 kHz each
// (about 50 MiB of stereo): far above the game's own files, so a small file that decodes to
// too much fails with its line instead of filling the memory.
void PrepareFiles(const char* const* paths, int count);

// Whether the file is there to load. On a desktop every file is there from the start; a page's
// files after the title's arrive while the title shows.
bool FileArrived(const char* path);

// The game waits for files to arrive (true), or waits no longer (false): a page shows how far
// its loading has got.
void ShowWaitingForFiles(bool waiting);

}  // namespace platform

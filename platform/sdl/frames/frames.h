// The frames' one owner: from the start-up pause to the game's end it runs each game frame with
// its events first, decides which are seen (several due in one displayed frame: only the last),
// paces them where the system does not (a desktop's loop) or takes the system's displayed frames
// (a page's animation frames, through the FrameGate), counts the time the graphics are away, and
// gives the time between frames to the idle work (idle_work.h). The system gives it hooks
// (system.h); platform::RunFrames, SleepMilliseconds and PresentBackBuffer come here.
#pragma once

struct SDL_Renderer;

namespace platform::detail {

// False while a game frame runs that no one will see: Renderer() then draws nothing.
bool FrameSeen();

// Shows what renderer drew, paced where the frames are the owner's, and gives what is left of a
// displayed frame to the idle work where they are the system's.
void ShowFrame(SDL_Renderer* renderer);

// After the game stood (a window inactive, a page hidden, graphics given back): the time away is
// no frame's cost, and no frame is owed for it.
void RestartFrames();

// A window was just made: the pacing that suits its display.
void PaceForNewWindow();

// Game frames run so far.
int GameFramesRun();

}  // namespace platform::detail

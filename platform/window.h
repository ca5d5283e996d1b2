// Window, frame and lifetime of the platform.
#pragma once

namespace platform {

// Settings made before StartPlatform.
void SetLogFileEnabled(bool enabled);
void SetWindowedMode(bool windowed);
void SetWindowCaption(const char* caption);
void SetWindowSizePolicy(bool resizable, bool fitBackBufferToWindow);
void SetScreenMode(int width, int height, int colourDepth, int refreshRate);
void SetWindowClientSize(int width, int height);

// Opens the window and the drawing, sound and input devices: 0 on success, -1 on failure
// (no window could be opened, or another copy of the game is running).
int StartPlatform();

// Later drawing goes to the back buffer, shown only by PresentBackBuffer.
void SelectBackBuffer();

// Handles pending window events: 0 while the game may go on, -1 once it must end (also when the
// window could not be made: that was reported as a fatal start-up failure). While the window is
// inactive it waits here (without spinning) until it is active again or must end. Within
// RunFrames each frame first waits for its moment, as late as the frame's work allows, so the
// keys read next are fresh.
int PumpEvents();

// Shows the left 480 x 640 of the back buffer; within RunFrames, holds the game to 60 frames per
// second.
void PresentBackBuffer();

// Closes the window and releases everything; no platform call follows.
void StopPlatform();

void SleepMilliseconds(int milliseconds);

// Runs the game once it has started: a pause, in which the game's files are prepared, until
// startPauseMs after the program started (the start-up belongs inside it), then PumpEvents and
// frame(context) until PumpEvents says the game must end, then stop(context). On a desktop it
// returns then. In a browser it returns at once: the browser's animation frames call the frames,
// 60 a second of the page's clock and nothing caught up after the page was hidden or in the
// background, and the pause counts from the page's opening.
void RunFrames(void (*frame)(void* context), void (*stop)(void* context), void* context,
               int startPauseMs);

}  // namespace platform

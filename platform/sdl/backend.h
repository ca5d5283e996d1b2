// State shared by the services of the SDL backend, used on the game's thread only: the thread that
// decodes the game's files ahead of their loads (decode_ahead.h) keeps to data of its own.
#pragma once

#include <SDL.h>

#include "platform/headless.h"

namespace platform::detail {

constexpr int kBackBufferWidth = 960;
constexpr int kBackBufferHeight = 640;
constexpr int kVisibleWidth = 480;
constexpr int kVisibleHeight = 640;

struct Backend {
    bool started = false;
    bool headless = false;
    HeadlessVideo headlessVideo = HeadlessVideo::kSoft;
    bool loopbackAudio = false;

    SDL_Window* window = nullptr;
    // Null whenever drawing must do nothing (not started, or headless without video), and, with
    // the window, until they are made (windowPending, MakeWaitingWindow): reach it through
    // Renderer() to draw.
    SDL_Renderer* renderer = nullptr;
    bool windowPending = false;
    SDL_Surface* offscreen = nullptr;  // headless drawing target

    int blendMode = 0;
    int blendParam = 255;

    // Pictures keep their pixels after their textures are made, to make them again once lost
    // graphics are given back.
    bool keepPictures = false;
    // The system took the graphics away: nothing is drawn until they are given back.
    bool graphicsLost = false;
    // A game frame run so that the game keeps its time on a display slower than 60 Hz, in the
    // same displayed frame as the one after it: nothing of it would be seen, so nothing is drawn.
    bool unseenFrame = false;
};

Backend& GetBackend();

// The renderer to draw with; null when drawing must do nothing.
SDL_Renderer* Renderer();

// The window and its renderer, made now if start-up left them to be made: the start-up pause
// makes them, or else the first frame, since opening a graphics driver takes a while. On failure
// the game ends (a fatal start-up failure).
void MakeWaitingWindow();

// The system took the graphics away: every texture, the renderer and the window are let go, and
// nothing is drawn. GiveBackGraphics makes them again, the textures from the pictures' pixels.
void LoseGraphics();
void GiveBackGraphics();

// For a load that waits on a file or decodes it: true once the window was closed or a signal
// asked the game to end, so that it can give up at once. Looks at the window's news every few
// milliseconds at most; always false headless.
bool EndRequested();

// The alpha that drawing under the current blend mode multiplies its own opacity by.
Uint8 BlendAlpha();

// Called by StartPlatform / StopPlatform of window.cpp.
void StartPictures();
void StopPictures();
// Idle work, one piece per call; each is false when it found nothing to do. Makes the texture of a
// picture loaded before there was a renderer; makes a picture decoded in the background ready
// to draw before its load.
bool MakeNextTexture();
bool PrepareNextPicture();
// Lets every picture's texture go (the pixels stay where pictures are kept).
void DropPictureTextures();
// Draws once in every way the game will, where it is never seen, once per run.
bool WarmUpDrawing();
void StartText();
void StopText();
// Makes one glyph that PrepareText announced; false when none is waiting.
bool PrepareNextGlyph();
// Lets every glyph go; those made are made again ahead of their next use.
void DropGlyphs();
// Tests: the face is looked up again, for the characters announced from now on.
void ForgetTextFace();
// The text size in force.
int CurrentTextSize();
void StartInput();
void StopInput();
// Pads come and go, and keys, buttons and clicks are noted, through window events.
void HandleInputEvent(const SDL_Event& event);
void BeginInputFrame();
// Takes the keyboard as the frame will read it, once the frame's events are in.
void TakeKeyboard();

}  // namespace platform::detail

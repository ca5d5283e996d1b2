// State shared by the services of the SDL backend, used on the game's thread only: the thread that
// decodes the game's files ahead of their loads (decode_ahead.h) keeps to data of its own.
#pragma once

#include <SDL.h>

#include <chrono>

#include "platform/headless.h"
#include "platform/sdl/audio_internal.h"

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
    // the window, until they are made (windowPending): reach it through Renderer() to draw.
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
};

Backend& GetBackend();

// The renderer to draw with, made now with the window if they are still to come; null when
// drawing must do nothing.
SDL_Renderer* Renderer();

// The system took the graphics away: every texture, the renderer and the window are let go, and
// nothing is drawn. GiveBackGraphics makes them again, the textures from the pictures' pixels.
void LoseGraphics();
void GiveBackGraphics();

// Prepares what later frames will need, a piece at a time, until the time is up or nothing is
// left: the sound device and the window first, then textures, pictures, sounds and glyphs. True
// when something was done. Only the start-up pause (startPause) warms the drawing up: after it,
// the first frames do that as fast themselves.
bool RunIdleWork(std::chrono::steady_clock::time_point until, bool startPause);

class DecodeAhead;
// The files the game said it will load, decoded ahead of their loads.
DecodeAhead& GetDecodeAhead();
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

// Decodes the game's files ahead of their loads, in the order the game will first load them, so
// that a load usually finds its file ready and a frame need not wait for the decoding. The files
// and their states are a DecodeList; they are decoded one of two ways (decode_way.h): on a thread
// of its own where the system has threads, else a piece at a time while the game has nothing
// else to do.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/ahead/decode_list.h"
#include "platform/sdl/ahead/decode_way.h"

namespace platform::detail {

class DecodeAhead final {
public:
    using Kind = DecodeList::Kind;
    using Outcome = DecodeList::Outcome;
    using Found = DecodeList::Found;

    DecodeAhead() = default;
    ~DecodeAhead() { Stop(); }
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Begins decoding paths in order: ".png" files as pictures, anything else as sound, on a
    // thread of its own when onThread. Any earlier list is dropped first.
    void Start(const std::vector<std::string>& paths, bool onThread);
    // Ends the decoding, cutting short the sound being decoded, and drops whatever was not taken.
    void Stop();

    // The result for path (DecodeList::Take); a file being decoded in pieces is finished first.
    Found Take(const std::string& path, Outcome& out, const DecodeStop& giveUp = {});
    Found TakeIfDone(const std::string& path, Outcome& out) { return list_.TakeIfDone(path, out); }
    Found TakeAnyDone(Kind kind, std::string& path, Outcome& out) {
        return list_.TakeAnyDone(kind, path, out);
    }
    // Without the thread: a sound waiting its turn is opened now, its length and rate are given
    // at once, and it is decoded before the files that were not asked for so; its samples are
    // then taken with TakeIfDone. False, and nothing changed, with the thread, for a file not
    // waiting its turn or not there yet, and for one whose length its file does not state.
    bool OpenOutOfTurn(const std::string& path, int& frames, int& sampleRate);
    // True while path waits its turn or is being decoded.
    bool Pending(const std::string& path) { return list_.Pending(path); }
    // Returns when a file finishes or at until, whichever comes first; without the thread it
    // decodes until then itself instead.
    void WaitForProgress(std::chrono::steady_clock::time_point until);
    // Without the thread: decodes the files waiting their turn until the time is up, a sound a
    // piece at a time (a picture is done whole), and goes on from there next time. True when
    // something was done; with the thread, false at once.
    bool DecodeFor(std::chrono::steady_clock::time_point until);

private:
    DecodeList list_;
    std::unique_ptr<DecodeWay> way_;  // null until started
};

// The files the game said it will load, decoded ahead of their loads.
DecodeAhead& GetDecodeAhead();

}  // namespace platform::detail

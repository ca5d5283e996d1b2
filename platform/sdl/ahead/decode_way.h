// How the files on a decode list get decoded: on a thread of its own where the system has
// threads (DecodeOnThread), else a piece at a time in the game's spare time (DecodeInSteps).
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/sdl/ahead/decode_list.h"

namespace platform::detail {

class DecodeWay {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~DecodeWay() = default;

    // Ends the decoding, cutting short the file being decoded; the list was told to stop.
    virtual void Stop() = 0;
    // Decoding in the caller's own time until until: true when something was done. The thread
    // needs none of it.
    virtual bool DecodeFor(TimePoint until) = 0;
    // Returns when a file is finished or at until, decoding meanwhile where the caller's time
    // is the decoding's.
    virtual void WaitForProgress(TimePoint until) = 0;
    // For a load that needs path now: finishes it here if this way is decoding it in pieces.
    virtual void FinishNow(const std::string& path) = 0;
    // Opens a sound waiting its turn for a load that takes its length now and its samples later
    // (DecodeList::Hold): its length and rate. False where this way cannot, for a file not
    // waiting its turn or not there yet, and for one whose length its file does not state.
    virtual bool OpenOutOfTurn(const std::string& path, int& frames, int& sampleRate) = 0;
};

// Starts decoding list's files at once.
std::unique_ptr<DecodeWay> DecodeOnThread(DecodeList& list);
std::unique_ptr<DecodeWay> DecodeInSteps(DecodeList& list);

}  // namespace platform::detail

/*
 * Joins one list of files to one way of decoding them: the way, null before Start and after Stop,
 * does the work, and results are taken from the list.
 */
#include "platform/sdl/ahead/decode_ahead.h"

namespace platform::detail {

DecodeAhead& GetDecodeAhead() {
    static DecodeAhead decodeAhead;
    return decodeAhead;
}

void DecodeAhead::Start(const std::vector<std::string>& paths, bool onThread) {
    Stop();
    list_.Reset(paths);
    way_ = onThread ? DecodeOnThread(list_) : DecodeInSteps(list_);
}

void DecodeAhead::Stop() {
    // Comes before the join in way_->Stop(), which would otherwise wait for the current sound to
    // be decoded in full.
    list_.Stop();
    if (way_ != nullptr) {
        way_->Stop();
        way_.reset();
    }
    // Waits until the way has ended, as a decoding thread hands its result in by index.
    list_.Clear();
}

DecodeAhead::Found DecodeAhead::Take(const std::string& path, Outcome& out,
                                     const DecodeStop& giveUp) {
    if (way_ != nullptr) {
        // Without a thread, list_.Take would wait on a half-decoded sound that only this caller
        // can finish.
        way_->FinishNow(path);
    }
    return list_.Take(path, out, giveUp);
}

bool DecodeAhead::OpenOutOfTurn(const std::string& path, int& frames, int& sampleRate) {
    return way_ != nullptr && way_->OpenOutOfTurn(path, frames, sampleRate);
}

void DecodeAhead::WaitForProgress(std::chrono::steady_clock::time_point until) {
    if (way_ != nullptr) {
        way_->WaitForProgress(until);
    }
}

bool DecodeAhead::DecodeFor(std::chrono::steady_clock::time_point until) {
    return way_ != nullptr && way_->DecodeFor(until);
}

}  // namespace platform::detail

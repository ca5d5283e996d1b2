// Decodes the game's files ahead of their loads, in the order the game will first load them, so
// that a load usually finds its file ready and a frame need not wait for the decoding: on a
// thread of its own where the system has threads, else (in a page) a file at a time while the
// game has nothing else to do.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/audio_decode.h"
#include "platform/sdl/picture_decode.h"

namespace platform::detail {

class DecodeAhead final {
public:
    enum class Kind { kPicture, kSound };

    struct Outcome {
        bool ok = false;
        std::string reason;  // why it failed
        DecodedPicture picture;
        DecodedSound sound;
    };

    enum class Found {
        kNo,       // not on the list, already taken, or left for the caller to decode
        kDecoded,  // outcome holds the result
    };

    DecodeAhead() = default;
    ~DecodeAhead() { Stop(); }
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Begins decoding paths in order: ".png" files as pictures, anything else as sound, on a
    // thread of its own when onThread. Any earlier list is dropped first.
    void Start(const std::vector<std::string>& paths, bool onThread);
    // Ends the thread, cutting short the sound it is decoding, and drops whatever was not taken.
    void Stop();

    // The result for path. A file still waiting its turn is taken off the list (kNo: the caller
    // decodes it at once, beside the thread); one being decoded is waited for, unless giveUp,
    // asked every few milliseconds meanwhile, says to stop waiting (kNo as well).
    Found Take(const std::string& path, Outcome& out, const DecodeStop& giveUp = {});
    // The same without waiting: kNo also while the file is being decoded or waiting its turn.
    Found TakeIfDone(const std::string& path, Outcome& out);
    // The first finished, untaken file of the kind, for work done ahead of its load.
    Found TakeAnyDone(Kind kind, std::string& path, Outcome& out);
    // Without the thread: a sound waiting its turn is opened now, its length and rate are given
    // at once, and it is decoded before the files that were not asked for so; its samples are
    // then taken with TakeIfDone. False, and nothing changed, with the thread, for a file not
    // waiting its turn or not there yet, and for one whose length its file does not state.
    bool DecodeFirst(const std::string& path, int& frames, int& sampleRate);
    // True while path waits its turn or is being decoded.
    bool Pending(const std::string& path);
    // Returns when a file finishes or at until, whichever comes first. Without the thread it
    // decodes until then itself instead (DecodeFor).
    void WaitForProgress(std::chrono::steady_clock::time_point until);
    // Without the thread: decodes the files waiting their turn until the time is up, a sound a
    // piece at a time (a picture is done whole), and goes on from there next time. True when
    // something was done; with the thread, false at once.
    bool DecodeFor(std::chrono::steady_clock::time_point until);

private:
    enum class State { kQueued, kDecoding, kDone, kTaken };
    struct Entry {
        std::string path;
        Kind kind;
        State state = State::kQueued;
        Outcome outcome;
        std::unique_ptr<SoundDecoder> opened;  // by DecodeFirst, for its turn out of order
    };

    Outcome Decode(const std::string& path, Kind kind);
    void Work();
    // Without the thread: begins the first file waiting its turn that is there (a picture whole);
    // false when none is.
    bool StartNext();
    // Steps the sound being decoded until the time is up (false) or it is done (true).
    bool StepUntil(std::chrono::steady_clock::time_point until);
    Entry* Find(const std::string& path);
    Found Hand(Entry& entry, Outcome& out);

    std::mutex mutex_;
    std::condition_variable progress_;
    std::vector<Entry> entries_;
    bool stop_ = false;
    std::atomic<bool> stopping_{false};  // stop_, read by the decoders without the lock
    int done_ = 0;                       // counts finished files, for WaitForProgress
    std::thread thread_;
    // Without the thread: the sound being decoded a piece at a time, and its path.
    std::unique_ptr<SoundDecoder> stepping_;
    std::string steppingPath_;
};

}  // namespace platform::detail

// The files to decode ahead of their loads, each with its state: what the game's thread and a
// decoding thread share, so every member function takes the lock.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/picture/picture_decode.h"
#include "platform/sdl/sound/sound_decoder.h"

namespace platform::detail {

class DecodeList final {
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

    // A file handed to a way of decoding: its place on the list, and a sound's decoder when a
    // load opened it out of turn.
    struct Claim {
        std::size_t index = 0;
        std::string path;
        Kind kind = Kind::kSound;
        std::unique_ptr<SoundDecoder> opened;
    };

    // The list anew: ".png" files as pictures, anything else as sound.
    void Reset(const std::vector<std::string>& paths);
    // Asks every decoding to end: Stopping() turns true, waits are woken.
    void Stop();
    // Forgets every file.
    void Clear();
    // Read by a decoder between pieces, without the lock.
    bool Stopping() const { return stopping_.load(); }

    // The next file to decode, marked as being decoded: a sound held for its load first, then
    // the first waiting its turn that is there (a page's files arrive while it runs).
    std::optional<Claim> ClaimNext();
    void Finish(std::size_t index, Outcome outcome);

    // The result for path. A file still waiting its turn is taken off the list (kNo: the caller
    // decodes it at once); one being decoded is waited for, unless giveUp, asked every few
    // milliseconds meanwhile, says to stop waiting (kNo as well).
    Found Take(const std::string& path, Outcome& out, const DecodeStop& giveUp);
    // The same without waiting: kNo also while the file is being decoded or waiting its turn.
    Found TakeIfDone(const std::string& path, Outcome& out);
    // The first finished, untaken file of the kind that no load holds, for work done ahead of
    // its load. A failure is left for the load, which reports it.
    Found TakeAnyDone(Kind kind, std::string& path, Outcome& out);
    // Holds a sound waiting its turn for a load that has taken its handle: it is decoded before
    // the rest and its result is that load's alone. open makes its decoder; false, and nothing
    // held, for a file not waiting its turn, not there yet or that open refuses.
    bool Hold(const std::string& path, const std::function<std::unique_ptr<SoundDecoder>()>& open);
    // True while path waits its turn or is being decoded.
    bool Pending(const std::string& path);
    // Returns when a file finishes, at until, or once stopped, whichever comes first.
    void WaitForFinish(std::chrono::steady_clock::time_point until);

private:
    enum class State { kQueued, kDecoding, kDone, kTaken };

    struct Entry {
        std::string path;
        Kind kind = Kind::kSound;
        State state = State::kQueued;
        bool held = false;  // by a load, see Hold
        Outcome outcome;
        std::unique_ptr<SoundDecoder> opened;  // by Hold, for its turn out of order
    };

    Entry* Find(const std::string& path);
    Found Hand(Entry& entry, Outcome& out);

    std::mutex mutex_;
    std::condition_variable progress_;
    std::vector<Entry> entries_;
    int finished_ = 0;  // counts finished files, for WaitForFinish
    // Also read by the decoders between pieces, without the lock.
    std::atomic<bool> stopping_{false};
};

}  // namespace platform::detail

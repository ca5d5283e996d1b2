/*
 * Keeps a list of files whose entries go from queued through decoding to done and taken, so that a
 * load can collect a finished result. With a thread, Work walks the list by itself; without one,
 * the caller's calls to DecodeFor or WaitForProgress do the decoding, and a sound can stay half
 * decoded in stepping_ between them. The mutex guards entries and the stop flag whenever the
 * thread runs, but is let go during the thread's decoding. Start must come first, and Stop ends
 * the thread before it empties the list.
 */
#include "platform/sdl/decode_ahead.h"

#include <utility>

#include "platform/sdl/system.h"

namespace platform::detail {

namespace {

bool IsPicture(const std::string& path) {
    // The size test keeps the subtraction from wrapping round. The match is case-sensitive:
    // "a.png" is a picture, "a.PNG" goes to the sound decoder.
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
}

}  // namespace

void DecodeAhead::Start(const std::vector<std::string>& paths, bool onThread) {
    // Before the lock, because Stop takes the same mutex itself.
    Stop();
    std::lock_guard lock(mutex_);
    stop_ = false;
    stopping_ = false;
    for (const std::string& path : paths) {
        entries_.push_back(Entry{path, IsPicture(path) ? Kind::kPicture : Kind::kSound,
                                 State::kQueued, Outcome{}, nullptr});
    }
    if (onThread) {
        thread_ = std::thread(&DecodeAhead::Work, this);
    }
}

void DecodeAhead::Stop() {
    {
        // Set under the lock, so that a waiter cannot test stop_, miss the change and then sleep
        // through the notification.
        std::lock_guard lock(mutex_);
        stop_ = true;
        stopping_ = true;
    }
    progress_.notify_all();
    // Joined without the lock, which Work needs to store its last result, and before the list is
    // cleared, since Work writes to its entry by index.
    if (thread_.joinable()) {
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    entries_.clear();
    stepping_.reset();
}

DecodeAhead::Outcome DecodeAhead::Decode(const std::string& path, Kind kind) {
    Outcome outcome;
    if (kind == Kind::kPicture) {
        outcome.ok = DecodePictureFile(path.c_str(), outcome.picture, outcome.reason);
    } else {
        // Only a sound can be cut short by stopping_; a picture under way runs to its end, and
        // Stop waits for it.
        outcome.ok = DecodeSoundFile(path.c_str(), outcome.sound, &outcome.reason,
                                     [this] { return stopping_.load(); });
    }
    return outcome;
}

void DecodeAhead::Work() {
    for (std::size_t i = 0;; ++i) {
        std::string path;
        Kind kind = Kind::kSound;
        {
            std::lock_guard lock(mutex_);
            if (stop_ || i >= entries_.size()) {
                return;
            }
            Entry& entry = entries_[i];
            // Take may have withdrawn this file while an earlier one was being decoded.
            if (entry.state != State::kQueued) {
                continue;
            }
            entry.state = State::kDecoding;
            path = entry.path;
            kind = entry.kind;
        }
        // Decoded without the lock, so that other files can be taken or withdrawn meanwhile.
        Outcome outcome = Decode(path, kind);
        {
            std::lock_guard lock(mutex_);
            // Entries are added only before the thread starts: the entry is still at i.
            entries_[i].outcome = std::move(outcome);
            entries_[i].state = State::kDone;
            ++done_;
        }
        progress_.notify_all();
    }
}

bool DecodeAhead::DecodeFor(std::chrono::steady_clock::time_point until) {
    if (thread_.joinable()) {
        return false;
    }
    bool did = false;
    // The first round ignores the clock, so even a time already past gets one picture or one piece
    // of a sound done, and repeated calls get through the list.
    while (!stop_ && (!did || std::chrono::steady_clock::now() < until)) {
        // A sound left unfinished by the last call goes on before anything new is begun.
        if (stepping_ == nullptr && !StartNext()) {
            return did;
        }
        did = true;
        if (stepping_ != nullptr && !StepUntil(until)) {
            return true;
        }
    }
    return did;
}

bool DecodeAhead::StartNext() {
    // A sound asked for first goes before the rest; a file still on its way is decoded once it
    // is there.
    Entry* next = nullptr;
    // The scan goes on past the first usable entry because an opened one further down wins: with A
    // queued and B opened, B is next.
    for (Entry& entry : entries_) {
        if (entry.state != State::kQueued) {
            continue;
        }
        if (entry.opened != nullptr) {
            next = &entry;
            break;
        }
        if (next == nullptr && !FileStillComing(entry.path.c_str())) {
            next = &entry;
        }
    }
    if (next == nullptr) {
        return false;
    }
    next->state = State::kDecoding;
    if (next->kind == Kind::kPicture) {
        // A picture of the game's is decoded in a few milliseconds.
        next->outcome = Decode(next->path, next->kind);
        next->state = State::kDone;
        ++done_;
        return true;
    }
    steppingPath_ = next->path;
    if (next->opened != nullptr) {
        // Already open from DecodeFirst, so it is not opened a second time.
        stepping_ = std::move(next->opened);
        return true;
    }
    stepping_ = std::make_unique<SoundDecoder>();
    stepping_->Open(next->path.c_str());
    return true;
}

bool DecodeAhead::DecodeFirst(const std::string& path, int& frames, int& sampleRate) {
    std::lock_guard lock(mutex_);
    Entry* entry = Find(path);
    if (thread_.joinable() || entry == nullptr || entry->kind != Kind::kSound ||
        entry->state != State::kQueued || entry->opened != nullptr ||
        FileStillComing(path.c_str())) {
        return false;
    }
    auto decoder = std::make_unique<SoundDecoder>();
    // A file that cannot be opened is left to its load, which says why.
    if (!decoder->Open(path.c_str()) || !decoder->ExactLength(frames, sampleRate)) {
        return false;
    }
    // The entry stays queued, so Take can still withdraw it; the open decoder alone moves it ahead
    // in StartNext.
    entry->opened = std::move(decoder);
    return true;
}

bool DecodeAhead::StepUntil(std::chrono::steady_clock::time_point until) {
    // Steps before looking at the clock, so each call moves the sound on.
    while (stepping_->Step()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
    }
    Entry* entry = Find(steppingPath_);
    entry->outcome.ok = stepping_->Finish(entry->outcome.sound, entry->outcome.reason);
    entry->state = State::kDone;
    ++done_;
    // An empty stepping_ lets DecodeFor begin the next file.
    stepping_.reset();
    return true;
}

DecodeAhead::Entry* DecodeAhead::Find(const std::string& path) {
    for (Entry& entry : entries_) {
        if (entry.path == path) {
            return &entry;
        }
    }
    return nullptr;
}

// Moves the result out and marks the entry taken, so a file is handed over once. Where the thread
// runs, the caller must hold the lock.
DecodeAhead::Found DecodeAhead::Hand(Entry& entry, Outcome& out) {
    out = std::move(entry.outcome);
    entry.outcome = Outcome{};
    entry.state = State::kTaken;
    return Found::kDecoded;
}

DecodeAhead::Found DecodeAhead::Take(const std::string& path, Outcome& out,
                                     const DecodeStop& giveUp) {
    std::unique_lock lock(mutex_);
    Entry* entry = Find(path);
    if (entry == nullptr || entry->state == State::kTaken) {
        return Found::kNo;
    }
    if (entry->state == State::kQueued) {
        entry->state = State::kTaken;
        entry->opened.reset();
        return Found::kNo;
    }
    // True only without the thread. StepUntil takes no lock, so it can be called with the mutex
    // held.
    if (stepping_ != nullptr && steppingPath_ == path) {
        // Being decoded a piece at a time: the rest now.
        StepUntil(std::chrono::steady_clock::time_point::max());
    }
    const auto finished = [&] { return entry->state == State::kDone || stop_; };
    // Without giveUp this waits for the result or for Stop, and the loop below is then passed
    // over.
    if (!giveUp) {
        progress_.wait(lock, finished);
    }
    while (!finished()) {
        progress_.wait_for(lock, std::chrono::milliseconds(5), finished);
        if (!finished()) {
            // giveUp runs unlocked, so a slow answer does not keep Work from storing the result.
            lock.unlock();
            const bool stopWaiting = giveUp();
            lock.lock();
            // The entry is left decoding, so its result can still be collected later.
            if (stopWaiting) {
                return Found::kNo;
            }
        }
    }
    return entry->state == State::kDone ? Hand(*entry, out) : Found::kNo;
}

DecodeAhead::Found DecodeAhead::TakeIfDone(const std::string& path, Outcome& out) {
    std::lock_guard lock(mutex_);
    Entry* entry = Find(path);
    // A failed decode is handed over too: kDecoded means finished, and out.ok tells whether it
    // worked.
    return entry != nullptr && entry->state == State::kDone ? Hand(*entry, out) : Found::kNo;
}

DecodeAhead::Found DecodeAhead::TakeAnyDone(Kind kind, std::string& path, Outcome& out) {
    std::lock_guard lock(mutex_);
    for (Entry& entry : entries_) {
        // A failure is left for the load, which reports it.
        if (entry.kind == kind && entry.state == State::kDone && entry.outcome.ok) {
            path = entry.path;
            return Hand(entry, out);
        }
    }
    return Found::kNo;
}

bool DecodeAhead::Pending(const std::string& path) {
    std::lock_guard lock(mutex_);
    const Entry* entry = Find(path);
    return entry != nullptr && (entry->state == State::kQueued || entry->state == State::kDecoding);
}

void DecodeAhead::WaitForProgress(std::chrono::steady_clock::time_point until) {
    if (!thread_.joinable()) {
        DecodeFor(until);
        return;
    }
    std::unique_lock lock(mutex_);
    // Only the change counts, as done_ is not set back for a new list: if it is 4 here, the wait
    // ends at 5, and files finished earlier do not end it.
    const int seen = done_;
    progress_.wait_until(lock, until, [&] { return done_ != seen || stop_; });
}

}  // namespace platform::detail

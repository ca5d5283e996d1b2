#include "platform/sdl/decode_ahead.h"

#include <utility>

namespace platform::detail {

namespace {

// A page without threads (they would need cross-origin isolation from the server): the files
// are decoded one at a time in WaitForProgress, while the game has nothing else to do.
#ifdef __EMSCRIPTEN__
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

bool IsPicture(const std::string& path) {
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
}

}  // namespace

void DecodeAhead::Start(const std::vector<std::string>& paths) {
    Stop();
    std::lock_guard lock(mutex_);
    stop_ = false;
    for (const std::string& path : paths) {
        entries_.push_back(Entry{path, IsPicture(path) ? Kind::kPicture : Kind::kSound,
                                 State::kQueued, Outcome{}});
    }
    if (kThreads) {
        thread_ = std::thread(&DecodeAhead::Work, this);
    }
}

void DecodeAhead::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    progress_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void DecodeAhead::Work() {
    std::size_t i = 0;
    while (DecodeNext(i)) {
        ++i;
    }
}

bool DecodeAhead::DecodeNext(std::size_t& i) {
    std::string path;
    Kind kind = Kind::kSound;
    {
        std::lock_guard lock(mutex_);
        while (i < entries_.size() && entries_[i].state != State::kQueued) {
            ++i;
        }
        if (stop_ || i >= entries_.size()) {
            return false;
        }
        Entry& entry = entries_[i];
        entry.state = State::kDecoding;
        path = entry.path;
        kind = entry.kind;
    }
    Outcome outcome;
    if (kind == Kind::kPicture) {
        outcome.ok = DecodePictureFile(path.c_str(), outcome.picture, outcome.reason);
    } else {
        outcome.ok = DecodeSoundFile(path.c_str(), outcome.sound, &outcome.reason);
    }
    {
        std::lock_guard lock(mutex_);
        // Entries are added only before decoding starts: the entry is still at i.
        entries_[i].outcome = std::move(outcome);
        entries_[i].state = State::kDone;
        ++done_;
    }
    progress_.notify_all();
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

DecodeAhead::Found DecodeAhead::Hand(Entry& entry, Outcome& out) {
    out = std::move(entry.outcome);
    entry.outcome = Outcome{};
    entry.state = State::kTaken;
    return Found::kDecoded;
}

DecodeAhead::Found DecodeAhead::Take(const std::string& path, Outcome& out) {
    std::unique_lock lock(mutex_);
    Entry* entry = Find(path);
    if (entry == nullptr || entry->state == State::kTaken) {
        return Found::kNo;
    }
    if (entry->state == State::kQueued) {
        entry->state = State::kTaken;
        return Found::kNo;
    }
    progress_.wait(lock, [&] { return entry->state == State::kDone || stop_; });
    return entry->state == State::kDone ? Hand(*entry, out) : Found::kNo;
}

DecodeAhead::Found DecodeAhead::TakeIfDone(const std::string& path, Outcome& out) {
    std::lock_guard lock(mutex_);
    Entry* entry = Find(path);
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
    if (!kThreads) {
        std::size_t first = 0;
        DecodeNext(first);
        return;
    }
    std::unique_lock lock(mutex_);
    const int seen = done_;
    progress_.wait_until(lock, until, [&] { return done_ != seen || stop_; });
}

}  // namespace platform::detail

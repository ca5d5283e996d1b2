/*
 * Keeps each file's progress from queued to decoding to done to taken, with one mutex guarding
 * every change. A decoder loops over ClaimNext and Finish, while the loads collect results through
 * the Take functions and sleep on progress_, which Finish and Stop signal. Claims carry an index
 * and Take keeps a pointer across its waits, so Reset and Clear may run only after the decoder has
 * ended and while no Take is waiting.
 */
#include "platform/sdl/ahead/decode_list.h"

#include <utility>

#include "platform/sdl/system.h"

namespace platform::detail {

namespace {

bool IsPicture(const std::string& path) {
    // The size test comes first: for a shorter path size() - 4 would wrap round and compare would
    // throw. The match is case-sensitive, so "a.PNG" counts as a sound.
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
}

}  // namespace

void DecodeList::Reset(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    entries_.clear();
    // Stop leaves this set, and ClaimNext hands out nothing until it is cleared here.
    stopping_ = false;
    for (const std::string& path : paths) {
        Entry entry;
        entry.path = path;
        entry.kind = IsPicture(path) ? Kind::kPicture : Kind::kSound;
        entries_.push_back(std::move(entry));
    }
}

void DecodeList::Stop() {
    {
        // Set under the lock so that a waiter between its test and its sleep cannot miss the
        // wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    progress_.notify_all();
}

void DecodeList::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::optional<DecodeList::Claim> DecodeList::ClaimNext() {
    std::lock_guard lock(mutex_);
    Entry* next = nullptr;
    for (Entry& entry : entries_) {
        if (entry.state != State::kQueued) {
            continue;
        }
        // A held sound wins wherever it stands: with a and b queued and c held, c is claimed. Hold
        // has already checked that its file arrived.
        if (entry.held) {
            next = &entry;
            break;
        }
        if (next == nullptr && FileArrived(entry.path.c_str())) {
            next = &entry;
        }
    }
    if (stopping_ || next == nullptr) {
        return std::nullopt;
    }
    next->state = State::kDecoding;
    return Claim{static_cast<std::size_t>(next - entries_.data()), next->path, next->kind,
                 std::move(next->opened)};
}

void DecodeList::Finish(std::size_t index, Outcome outcome) {
    {
        std::lock_guard lock(mutex_);
        // Entries change only while no file is being decoded: the entry is still at index.
        entries_[index].outcome = std::move(outcome);
        entries_[index].state = State::kDone;
        // A count, not a flag, lets every waiter compare it with the value it saw itself.
        ++finished_;
    }
    progress_.notify_all();
}

DecodeList::Entry* DecodeList::Find(const std::string& path) {
    for (Entry& entry : entries_) {
        if (entry.path == path) {
            return &entry;
        }
    }
    return nullptr;
}

DecodeList::Found DecodeList::Hand(Entry& entry, Outcome& out) {
    out = std::move(entry.outcome);
    // Moving leaves ok and the plain numbers behind, so they are cleared here. The entry itself
    // stays, keeping the other indexes valid.
    entry.outcome = Outcome{};
    entry.state = State::kTaken;
    return Found::kDecoded;
}

DecodeList::Found DecodeList::Take(const std::string& path, Outcome& out,
                                   const DecodeStop& giveUp) {
    std::unique_lock lock(mutex_);
    Entry* entry = Find(path);
    if (entry == nullptr || entry->state == State::kTaken) {
        return Found::kNo;
    }
    if (entry->state == State::kQueued) {
        // Marked taken, it is passed over by ClaimNext, so the file is not decoded twice.
        entry->state = State::kTaken;
        entry->opened.reset();
        return Found::kNo;
    }
    const auto finished = [&] { return entry->state == State::kDone || stopping_; };
    if (!giveUp) {
        progress_.wait(lock, finished);
    }
    while (!finished()) {
        progress_.wait_for(lock, std::chrono::milliseconds(5), finished);
        if (!finished()) {
            // giveUp runs unlocked, so Finish can store a result meanwhile. After giving up the
            // entry is untouched, and a later call can still take it.
            lock.unlock();
            const bool stopWaiting = giveUp();
            lock.lock();
            if (stopWaiting) {
                return Found::kNo;
            }
        }
    }
    return entry->state == State::kDone ? Hand(*entry, out) : Found::kNo;
}

DecodeList::Found DecodeList::TakeIfDone(const std::string& path, Outcome& out) {
    std::lock_guard lock(mutex_);
    Entry* entry = Find(path);
    return entry != nullptr && entry->state == State::kDone ? Hand(*entry, out) : Found::kNo;
}

DecodeList::Found DecodeList::TakeAnyDone(Kind kind, std::string& path, Outcome& out) {
    std::lock_guard lock(mutex_);
    for (Entry& entry : entries_) {
        if (entry.kind == kind && entry.state == State::kDone && !entry.held && entry.outcome.ok) {
            path = entry.path;
            return Hand(entry, out);
        }
    }
    return Found::kNo;
}

bool DecodeList::Hold(const std::string& path,
                      const std::function<std::unique_ptr<SoundDecoder>()>& open) {
    std::lock_guard lock(mutex_);
    Entry* entry = Find(path);
    if (entry == nullptr || entry->kind != Kind::kSound || entry->state != State::kQueued ||
        entry->held || !FileArrived(path.c_str())) {
        return false;
    }
    // open runs under the lock, so it must not call back into this list. If it returns null, the
    // entry stays queued as before.
    entry->opened = open();
    entry->held = entry->opened != nullptr;
    return entry->held;
}

bool DecodeList::Pending(const std::string& path) {
    std::lock_guard lock(mutex_);
    const Entry* entry = Find(path);
    return entry != nullptr && (entry->state == State::kQueued || entry->state == State::kDecoding);
}

void DecodeList::WaitForFinish(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(mutex_);
    const int seen = finished_;
    progress_.wait_until(lock, until, [&] { return finished_ != seen || stopping_; });
}

}  // namespace platform::detail

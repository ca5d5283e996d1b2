// Decoding ahead without threads (a page): a sound a piece at a time and a picture whole, in
// whatever time the game gives between its frames. Everything here runs on the game's thread.
#include <utility>

#include "platform/sdl/ahead/decode_way.h"

namespace platform::detail {

namespace {

class DecodeSteps final : public DecodeWay {
public:
    explicit DecodeSteps(DecodeList& list) : list_(list) {}

    void Stop() override { stepping_.reset(); }

    bool DecodeFor(TimePoint until) override {
        bool did = false;
        while (!list_.Stopping() && (!did || std::chrono::steady_clock::now() < until)) {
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

    void WaitForProgress(TimePoint until) override { DecodeFor(until); }

    void FinishNow(const std::string& path) override {
        if (stepping_ != nullptr && steppingPath_ == path) {
            StepUntil(TimePoint::max());
        }
    }

    bool OpenOutOfTurn(const std::string& path, int& frames, int& sampleRate) override {
        return list_.Hold(path, [&]() -> std::unique_ptr<SoundDecoder> {
            auto decoder = std::make_unique<SoundDecoder>();
            // A file that cannot be opened is left to its load, which says why.
            if (!decoder->Open(path.c_str()) || !decoder->ExactLength(frames, sampleRate)) {
                return nullptr;
            }
            return decoder;
        });
    }

private:
    // Begins the next file (a picture whole); false when none is there to begin.
    bool StartNext() {
        std::optional<DecodeList::Claim> claim = list_.ClaimNext();
        if (!claim) {
            return false;
        }
        if (claim->kind == DecodeList::Kind::kPicture) {
            // A picture of the game's is decoded in a few milliseconds.
            DecodeList::Outcome outcome;
            outcome.ok = DecodePictureFile(claim->path.c_str(), outcome.picture, outcome.reason);
            list_.Finish(claim->index, std::move(outcome));
            return true;
        }
        steppingIndex_ = claim->index;
        steppingPath_ = std::move(claim->path);
        stepping_ = std::move(claim->opened);
        if (stepping_ == nullptr) {
            stepping_ = std::make_unique<SoundDecoder>();
            stepping_->Open(steppingPath_.c_str());
        }
        return true;
    }

    // Steps the sound being decoded until the time is up (false) or it is done (true).
    bool StepUntil(TimePoint until) {
        while (stepping_->Step()) {
            if (std::chrono::steady_clock::now() >= until) {
                return false;
            }
        }
        DecodeList::Outcome outcome;
        outcome.ok = stepping_->Finish(outcome.sound, outcome.reason);
        stepping_.reset();
        list_.Finish(steppingIndex_, std::move(outcome));
        return true;
    }

    DecodeList& list_;
    // The sound being decoded a piece at a time: its place on the list and its path.
    std::unique_ptr<SoundDecoder> stepping_;
    std::size_t steppingIndex_ = 0;
    std::string steppingPath_;
};

}  // namespace

std::unique_ptr<DecodeWay> DecodeInSteps(DecodeList& list) {
    return std::make_unique<DecodeSteps>(list);
}

}  // namespace platform::detail

// Decoding ahead on a thread of its own: the game's loads find their files ready without the
// game ever giving its time to them.
#include <thread>
#include <utility>

#include "platform/sdl/ahead/decode_way.h"

namespace platform::detail {

namespace {

class DecodeThread final : public DecodeWay {
public:
    explicit DecodeThread(DecodeList& list) : list_(list), thread_(&DecodeThread::Work, this) {}
    ~DecodeThread() override { Stop(); }
    DecodeThread(const DecodeThread&) = delete;
    DecodeThread& operator=(const DecodeThread&) = delete;

    void Stop() override {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    bool DecodeFor(TimePoint /*until*/) override { return false; }

    void WaitForProgress(TimePoint until) override { list_.WaitForFinish(until); }

    // The thread finishes it; the load waits on the list.
    void FinishNow(const std::string& /*path*/) override {}

    bool OpenOutOfTurn(const std::string& /*path*/, int& /*frames*/, int& /*sampleRate*/) override {
        return false;
    }

private:
    void Work() {
        while (std::optional<DecodeList::Claim> claim = list_.ClaimNext()) {
            DecodeList::Outcome outcome;
            if (claim->kind == DecodeList::Kind::kPicture) {
                outcome.ok =
                    DecodePictureFile(claim->path.c_str(), outcome.picture, outcome.reason);
            } else {
                outcome.ok = DecodeSoundFile(claim->path.c_str(), outcome.sound, &outcome.reason,
                                             [this] { return list_.Stopping(); });
            }
            list_.Finish(claim->index, std::move(outcome));
        }
    }

    DecodeList& list_;
    std::thread thread_;  // last: it starts on the members above
};

}  // namespace

std::unique_ptr<DecodeWay> DecodeOnThread(DecodeList& list) {
    return std::make_unique<DecodeThread>(list);
}

}  // namespace platform::detail

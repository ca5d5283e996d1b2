// The contract on the recording double.
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "platform/window.h"
#include "tests/contract/backend.h"

namespace contract {
namespace {

// No files are made here: the name itself serves as the path, and the double is told beforehand
// what loading it should give.
class FakeBackend final : public Backend {
public:
    void Start() override {
        fake::Reset();
        // A fatal failure here, reached from SetUp, keeps the test body from running on a platform
        // that did not start.
        ASSERT_EQ(platform::StartPlatform(), 0);
        drawn_ = 0;
    }
    void Stop() override { platform::StopPlatform(); }
    std::string Picture(const std::string& name, int width, int height) override {
        fake::SetPictureSize(name, width, height);
        return name;
    }
    std::string Sound(const std::string& name, int milliseconds) override {
        fake::SetSoundLength(name, milliseconds);
        return name;
    }
    std::string Broken(const std::string& name) override {
        fake::FailLoad(name);
        return name;
    }
    void HoldKeys(const std::vector<int>& scanCodes) override {
        // Keys from an earlier call go up first, since SetKeyHeld changes one key at a time.
        fake::ReleaseAllKeys();
        for (int code : scanCodes) {
            fake::SetKeyHeld(code, true);
        }
    }
    int TextSize() override { return fake::TextSize(); }
    int BlendMode() override { return fake::BlendMode(); }
    int BlendParam() override { return fake::BlendParam(); }
    bool PictureDrawn() override {
        // The double keeps a running count, so the answer is whether it moved since the last call:
        // 3 then 5 is yes, 5 again is no.
        const int before = drawn_;
        drawn_ = fake::PicturesDrawn();
        return drawn_ != before;
    }

private:
    int drawn_ = 0;
};

}  // namespace

Backend& TheBackend() {
    static FakeBackend backend;
    return backend;
}

}  // namespace contract

// The contract on the real backend, headless: real files in a folder of the test's own, the
// offscreen picture, the mixer's books without a device.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/headless.h"
#include "platform/picture.h"
#include "platform/sdl/backend.h"
#include "platform/window.h"
#include "tests/contract/backend.h"
#include "tests/support/sound_files.h"
#include "tests/support/test_files.h"

namespace contract {
namespace {

// Each file-making method writes into the one scratch folder and returns the path, while the
// settings are read straight from the platform's internals.
class SdlBackend final : public Backend {
public:
    void Start() override { test_support::StartHeadless(platform::HeadlessVideo::kSoft, false); }
    void Stop() override { platform::StopPlatform(); }

    std::string Picture(const std::string& name, int width, int height) override {
        const std::string path = folder_.File(name);
        // The fill is not black, so PictureDrawn can tell the picture from the cleared frame.
        test_support::WriteBytes(path, test_support::SolidPngBytes(width, height, 0xC8C8C8C8u));
        return path;
    }
    std::string Sound(const std::string& name, int milliseconds) override {
        const std::string path = folder_.File(name + ".ogg");
        // Multiplying before dividing keeps short lengths: 500 ms gives 22050, doubled to 44100
        // for the two channels.
        test_support::WriteSound(path, test_support::kOgg, 2, test_support::kRate,
                                 test_support::Steady(44100 * milliseconds / 1000 * 2, 1000));
        return path;
    }
    // Nothing is written at this path, so a load finds no file.
    std::string Broken(const std::string& name) override { return folder_.File("missing-" + name); }
    void HoldKeys(const std::vector<int>& scanCodes) override {
        // Zeroed anew on each call, so keys held earlier come up unless listed again; codes must
        // lie within 0 to 255.
        std::uint8_t keys[256] = {};
        for (int code : scanCodes) {
            keys[code] = 1;
        }
        platform::SetHeldKeys(keys);
    }
    int TextSize() override { return platform::detail::CurrentTextSize(); }
    int BlendMode() override { return platform::detail::GetBackend().blendMode; }
    int BlendParam() override { return platform::detail::GetBackend().blendParam; }
    bool PictureDrawn() override {
        std::vector<std::uint32_t> frame(480 * 640);
        EXPECT_TRUE(platform::ReadVisibleFrame(frame.data()));
        bool drawn = false;
        for (std::uint32_t pixel : frame) {
            // Opaque black is the background, so an all-black picture would count as not drawn.
            drawn = drawn || pixel != 0xFF000000u;
        }
        // Done after the reading, so that what was drawn before this call is not counted by the
        // next.
        platform::ClearBackBuffer();
        return drawn;
    }

private:
    test_support::ScratchFolder folder_{"contract"};
};

}  // namespace

// Built on the first call and kept until the program ends, so its folder outlasts each Start and
// Stop.
Backend& TheBackend() {
    static SdlBackend backend;
    return backend;
}

}  // namespace contract

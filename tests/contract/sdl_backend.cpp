// The contract on the real backend, headless: real files in a folder of the test's own, the
// offscreen picture, the mixer's books without a device.
#include <gtest/gtest.h>
#include <png.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/headless.h"
#include "platform/picture.h"
#include "platform/sdl/backend.h"
#include "platform/window.h"
#include "tests/contract/backend.h"

namespace contract {
namespace {

namespace fs = std::filesystem;

class SdlBackend final : public Backend {
public:
    SdlBackend() {
        folder_ = fs::temp_directory_path() / ("marumichi-contract-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    ~SdlBackend() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    void Start() override {
        platform::UseHeadless(platform::HeadlessVideo::kSoft, false);
        ASSERT_EQ(platform::StartPlatform(), 0);
        platform::SetTransparentColor(128, 128, 128);
        platform::SetClearColor(0, 0, 0);
        platform::ClearBackBuffer();
    }
    void Stop() override { platform::StopPlatform(); }

    std::string Picture(const std::string& name, int width, int height) override {
        const std::string path = (folder_ / name).string();
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_RGBA;
        const std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4, 200);
        EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), 0);
        return path;
    }
    std::string Sound(const std::string& name, int milliseconds) override {
        const std::string path = (folder_ / (name + ".ogg")).string();
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr);
        const std::vector<short> samples(std::size_t(44100) * std::size_t(milliseconds) / 1000 * 2,
                                         1000);
        sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
        sf_close(file);
        return path;
    }
    std::string Broken(const std::string& name) override {
        return (folder_ / ("missing-" + name)).string();
    }
    void HoldKeys(const std::vector<int>& scanCodes) override {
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
            drawn = drawn || pixel != 0xFF000000u;
        }
        platform::ClearBackBuffer();
        return drawn;
    }

private:
    fs::path folder_;
};

}  // namespace

Backend& TheBackend() {
    static SdlBackend backend;
    return backend;
}

}  // namespace contract

// A headless platform drawing into its offscreen back buffer, and PNG fixtures written on the
// spot into a folder of the test's own (tests/support/test_files.h).
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/picture.h"
#include "platform/window.h"
#include "tests/support/test_files.h"

namespace video_test {

// Gives drawing tests a software-rendered headless platform, a temporary folder for their pictures
// and ways to examine the result. A test writes its PNGs, draws through the platform, calls
// Capture and then looks at single pixels, the bounding box or the whole frame. Those readers
// share one stored frame that changes only with the next Capture, so later drawing does not show
// in them until then.
constexpr int kWidth = 480;
constexpr int kHeight = 640;
// Opaque black. Comparisons include the alpha byte, so black with another alpha counts as
// different.
constexpr std::uint32_t kBackground = 0xFF000000u;

// Channels must lie in 0 to 255, as nothing is masked: a green of 256 would spill into red.
// Argb(0, 0, 55) is 0xFF000037.
inline std::uint32_t Argb(int red, int green, int blue, int alpha = 255) {
    return (std::uint32_t(alpha) << 24) | (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) |
           std::uint32_t(blue);
}

inline int Red(std::uint32_t pixel) {
    return int((pixel >> 16) & 0xFF);
}
inline int Green(std::uint32_t pixel) {
    return int((pixel >> 8) & 0xFF);
}
inline int Blue(std::uint32_t pixel) {
    return int(pixel & 0xFF);
}

// The smallest rectangle holding every pixel that differs from the background.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when empty
    bool Empty() const { return right < left; }
};

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::StartHeadless(platform::HeadlessVideo::kSoft, false); }
    void TearDown() override { platform::StopPlatform(); }

    std::string PathOf(const std::string& name) const { return folder_.File(name); }

    // pixels: width * height values 0xAARRGGBB; withAlpha false writes an RGB PNG (alpha dropped).
    std::string WritePng(const std::string& name, int width, int height,
                         const std::vector<std::uint32_t>& pixels, bool withAlpha) {
        return WriteBytes(name, test_support::PngBytes(width, height, pixels, withAlpha));
    }

    // The colour is 0xAARRGGBB and its alpha is kept in the file.
    std::string WriteSolidPng(const std::string& name, int width, int height,
                              std::uint32_t colour) {
        return WritePng(
            name, width, height,
            std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), colour), true);
    }

    std::string WriteBytes(const std::string& name, const std::vector<char>& bytes) {
        std::string path = PathOf(name);
        test_support::WriteBytes(path, bytes);
        return path;
    }

    static std::vector<char> ReadBytes(const std::string& path) {
        return test_support::ReadBytes(path);
    }

    // Takes what the window would show; Pixel and BoundingBox read the last capture.
    void Capture() {
        // Sizes the buffer to 307200 pixels before its address is handed over. The fill value 0 is
        // transparent, not kBackground, so a pixel left unwritten would show up as ink.
        frame_.assign(static_cast<std::size_t>(kWidth * kHeight), 0);
        ASSERT_TRUE(platform::ReadVisibleFrame(frame_.data()));
    }

    // Rows follow each other from the top, so 479,639 is index 307199. Coordinates are not
    // checked, and the frame is empty until the first Capture.
    std::uint32_t Pixel(int x, int y) const {
        return frame_[static_cast<std::size_t>(y * kWidth + x)];
    }

    Box BoundingBox(std::uint32_t background = kBackground) const {
        // Starts inside out so that the first differing pixel sets all four edges. If there is
        // none, right stays -1, below left at 480, and the box is Empty.
        Box box{kWidth, kHeight, -1, -1};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (Pixel(x, y) != background) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x);
                    box.bottom = std::max(box.bottom, y);
                }
            }
        }
        return box;
    }

    // The reference shows the newest capture; copy it to compare two frames.
    const std::vector<std::uint32_t>& Frame() const { return frame_; }

private:
    test_support::ScratchFolder folder_{"video"};
    std::vector<std::uint32_t> frame_;
};

}  // namespace video_test

// The shipped face has only the characters start-up prepares (app/drawn_text.h): text a scene
// draws with any other character would show as empty boxes on Windows and in the browser.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "app/game/game.h"
#include "app/scene_keys.h"
#include "platform/fake/fake_platform.h"
#include "platform/input.h"

namespace {

std::set<std::uint32_t> CodePoints(const std::string& utf8) {
    std::set<std::uint32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        }
        out.insert(c);
        i += length;
    }
    return out;
}

TEST(DrawnText, EveryCharacterDrawnInAWholeRunWasPreparedAtItsSize) {
    fake::Reset();
    Game game;
    ASSERT_TRUE(StartGame(game));
    std::map<int, std::set<std::uint32_t>> prepared;
    for (const fake::Call& call : fake::Calls()) {
        if (call.op == "PrepareText") {
            prepared[int(call.args[0])].merge(CodePoints(call.text));
        }
    }
    // Through every scene: a key and Space at the title, the drive on its own (the bus speeds
    // up by itself), Space at the finish and twice at the result.
    std::map<int, int> drawnAtSize;
    int size = fake::TextSize();
    int finishedFrames = 0;
    bool leftResult = false;
    for (int frame = 0; frame < 30000 && !leftResult; ++frame) {
        fake::ReleaseAllKeys();
        const std::string scene = game.manager->currentKey;
        if (scene == scene_keys::kTitle) {
            fake::SetKeyHeld(frame < 2 ? 44 : platform::key::kSpace, frame % 2 == 0);
        } else if (scene == scene_keys::kGameMain && game.gameMain->state == Finished) {
            fake::SetKeyHeld(platform::key::kSpace, ++finishedFrames > 30);
        } else if (scene == scene_keys::kResult) {
            fake::SetKeyHeld(platform::key::kSpace, frame % 2 == 0);
        }
        fake::ClearCalls();
        RunFrame(game);
        for (const fake::Call& call : fake::Calls()) {
            if (call.op == "SetTextSize") {
                size = int(call.args[0]);
            } else if (call.op == "DrawTextFormatted") {
                ++drawnAtSize[size];
                for (std::uint32_t c : CodePoints(call.text)) {
                    EXPECT_TRUE(prepared[size].contains(c))
                        << "U+" << std::hex << c << " of \"" << call.text << "\" at size "
                        << std::dec << size;
                }
            }
        }
        leftResult = scene == scene_keys::kResult && game.manager->currentKey == scene_keys::kTitle;
        if (HasFailure()) {
            break;
        }
    }
    EXPECT_TRUE(leftResult);
    // The read-outs and the result's time were both seen.
    EXPECT_GT(drawnAtSize[24], 0);
    EXPECT_GT(drawnAtSize[128], 0);
    StopGame(game);
}

}  // namespace

// The game's own frames in a real window, paced as the game paces them, for ten seconds: prints
// the frames per second held and the spread of the frame times. Run from the folder that holds
// img/ and snd/, with the window given the focus.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "game/game.h"
#include "platform/window.h"

int main() {
    constexpr int kFrames = 600;
    Game game;
    if (!StartGame(game)) {
        std::fprintf(stderr, "frame_rate_benchmark: the platform could not be started\n");
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> presents;
    presents.reserve(kFrames + 1);
    while (static_cast<int>(presents.size()) <= kFrames && platform::PumpEvents() == 0) {
        RunFrame(game);
        presents.push_back(Clock::now());
    }
    StopGame(game);
    if (presents.size() < 2) {
        std::fprintf(stderr, "frame_rate_benchmark: the window was closed\n");
        return 1;
    }
    std::vector<double> intervals;
    for (std::size_t i = 1; i < presents.size(); ++i) {
        intervals.push_back(
            std::chrono::duration<double, std::milli>(presents[i] - presents[i - 1]).count());
    }
    const double seconds =
        std::chrono::duration<double>(presents.back() - presents.front()).count();
    std::sort(intervals.begin(), intervals.end());
    std::printf(
        "%zu frames in %.3f s: %.2f frames/s; frame time min %.2f ms, median %.2f ms, "
        "99th percentile %.2f ms, max %.2f ms\n",
        intervals.size(), seconds, static_cast<double>(intervals.size()) / seconds,
        intervals.front(), intervals[intervals.size() / 2], intervals[intervals.size() * 99 / 100],
        intervals.back());
    return 0;
}

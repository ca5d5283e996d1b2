// The game's own frames in a real window, run and paced by RunFrames, for ten seconds: prints
// the frames per second held and the spread of the frame times. Run from the folder that holds
// img/ and snd/, with the window given the focus.
// The program's own main, not SDL's.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/game/game.h"
#include "platform/window.h"

namespace {

constexpr int kFrames = 600;

using Clock = std::chrono::steady_clock;

struct Benchmark {
    Game game;
    std::vector<Clock::time_point> presents;
};

}  // namespace

int main() {
    Benchmark benchmark;
    benchmark.presents.reserve(kFrames + 1);
    if (!StartGame(benchmark.game)) {
        std::fprintf(stderr, "frame_rate_benchmark: the platform could not be started\n");
        return 1;
    }
    platform::RunFrames(
        [](void* context) {
            auto& b = *static_cast<Benchmark*>(context);
            RunFrame(b.game);
            b.presents.push_back(Clock::now());
            if (static_cast<int>(b.presents.size()) > kFrames) {
                // As if the window were closed: the frames end at the next PumpEvents.
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        },
        [](void* context) { StopGame(static_cast<Benchmark*>(context)->game); }, &benchmark, 0);
    const std::vector<Clock::time_point>& presents = benchmark.presents;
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

// A waitable timer: a high-resolution one where Windows has them (10, version 1803 on), else
// an ordinary one with the system's tick raised to 1 ms while the game runs.
#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include "platform/sdl/frames/timer_sleeper.h"
#include "platform/sdl/system.h"

namespace platform::detail {

namespace {

// Not yet in every SDK's headers.
constexpr DWORD kHighResolutionTimer = 0x00000002;

HANDLE timer = nullptr;

TimerCalls WindowsTimerCalls() {
    TimerCalls calls;
    calls.openTimer = [](bool highResolution) {
        timer = CreateWaitableTimerExW(nullptr, nullptr, highResolution ? kHighResolutionTimer : 0,
                                       TIMER_ALL_ACCESS);
        return timer != nullptr;
    };
    calls.raiseResolution = [] { timeBeginPeriod(1); };
    calls.restoreResolution = [] { timeEndPeriod(1); };
    calls.wait = [](std::int64_t hundredNanoseconds) {
        LARGE_INTEGER due;
        due.QuadPart = -hundredNanoseconds;  // negative: relative to now
        if (timer != nullptr && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(timer, INFINITE);
        } else {
            Sleep(static_cast<DWORD>((hundredNanoseconds + 9'999) / 10'000));
        }
    };
    return calls;
}

}  // namespace

void PreciseSleep(std::chrono::nanoseconds wait) {
    static TimerSleeper sleeper(WindowsTimerCalls());
    sleeper.Sleep(wait);
}

}  // namespace platform::detail

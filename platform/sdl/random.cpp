// Uniform random integers, the same sequence for a given random seed on every standard library.
#include "platform/random.h"

#include <chrono>
#include <random>

#include "platform/headless.h"
#include "platform/sdl/random_range.h"

namespace platform {

namespace {

// One generator serves every caller, so the order of calls decides which value each one gets.
struct Random {
    std::mt19937 generator;
    bool started = false;
    RandomObserver observer = nullptr;
    void* context = nullptr;
};

Random& GetRandom() {
    static Random random;
    return random;
}

}  // namespace

int RandomUpTo(int n) {
    auto& random = GetRandom();
    // The clock seeds the generator on the first draw, unless SetRandomSeed has already set
    // started.
    if (!random.started) {
        random.started = true;
        random.generator = std::mt19937(static_cast<std::uint32_t>(
            std::chrono::steady_clock::now().time_since_epoch().count()));
    }
    int value = detail::UniformUpTo(random.generator, n);
    // The observer also hears of draws with n at 0 or below, which give 0 without advancing the
    // generator.
    if (random.observer != nullptr) {
        random.observer(n, value, random.context);
    }
    return value;
}

// Restarts the sequence even after draws have been made.
void SetRandomSeed(std::uint32_t value) {
    auto& random = GetRandom();
    random.started = true;
    random.generator = std::mt19937(value);
}

void ObserveRandom(RandomObserver observer, void* context) {
    auto& random = GetRandom();
    random.observer = observer;
    random.context = context;
}

}  // namespace platform

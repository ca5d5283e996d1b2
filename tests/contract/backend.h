// The promises the platform makes to the scenes, checked on both backends: the recording double
// the scene tests run on, and the real backend headless. What differs between the two runs is
// only how a test makes files exist, holds keys and looks at what the platform did; each
// backend's test program supplies that through this interface.
#pragma once

#include <string>
#include <vector>

namespace contract {

class Backend {
public:
    virtual ~Backend() = default;

    // StartPlatform as the game does it, with a black clear colour; and its end.
    virtual void Start() = 0;
    virtual void Stop() = 0;

    // A path whose load succeeds: a picture of that size, a sound of that length.
    virtual std::string Picture(const std::string& name, int width, int height) = 0;
    virtual std::string Sound(const std::string& name, int milliseconds) = 0;
    // A path whose load fails.
    virtual std::string Broken(const std::string& name) = 0;

    // The keyboard as the next frames read it: these scan codes held, all others up.
    virtual void HoldKeys(const std::vector<int>& scanCodes) = 0;

    // The settings in force.
    virtual int TextSize() = 0;
    virtual int BlendMode() = 0;
    virtual int BlendParam() = 0;

    // Whether any picture reached the screen since the last call.
    virtual bool PictureDrawn() = 0;
};

// The backend this test program runs on.
Backend& TheBackend();

}  // namespace contract

// The keys the scenes are added under, named once: the game, the scenes, the page's scene query,
// its tests and the screenshot script all take them from here.
#pragma once

namespace scene_keys {

inline constexpr const char* kTitle = "Title";
inline constexpr const char* kGameMain = "GameMainForOne";
inline constexpr const char* kResult = "ResultForOne";

// In the order the scenes are added; the page's query answers with a scene's place here, and the
// page's touch.js names them in this order.
inline constexpr const char* kAll[] = {kTitle, kGameMain, kResult};

}  // namespace scene_keys

#pragma once
// Scene build indices: every screen is addressed by its place in the fixed list of 24 scenes.
// Level n (1 to 15) has build index n + 1.

namespace sky::scenes {

inline constexpr int kStartupTitle = 0;
inline constexpr int kLevelSelect = 1;
inline constexpr int kFirstLevel = 2;  // level 1
inline constexpr int kLastLevel = 16;  // level 15
inline constexpr int kLevelComplete = 17;
inline constexpr int kShop = 18;
inline constexpr int kDeath = 19;
inline constexpr int kCredits = 20;
inline constexpr int kTitleMenu = 21;
inline constexpr int kLeaderboards = 22;
inline constexpr int kSettings = 23;
inline constexpr int kSceneCount = 24;
inline constexpr int kLevelCount = 15;

constexpr int LevelToBuildIndex(int level) {
  return level + 1;
}
constexpr int BuildIndexToLevel(int buildIndex) {
  return buildIndex - 1;
}
constexpr bool IsLevel(int buildIndex) {
  return buildIndex >= kFirstLevel && buildIndex <= kLastLevel;
}

}  // namespace sky::scenes

/*
 * Builds flat lists of preference keys with their types and defaults, and looks up a concrete key
 * in such a list. The Add overloads turn each kind of key description into entries: one for a
 * fixed key, one per number for a numbered family, and a single pattern for the box positions. The
 * lookup relies on the pattern flag set there to choose between exact and suffix matching.
 */
#include "core/pref_keys.h"

namespace sky {

namespace {

void Add(std::vector<PrefKeyInfo>& out, const IntPrefKey& k) {
  out.push_back({std::string(k.name), PrefType::Int, static_cast<float>(k.def)});
}
void Add(std::vector<PrefKeyInfo>& out, const FloatPrefKey& k) {
  out.push_back({std::string(k.name), PrefType::Float, k.def});
}
void Add(std::vector<PrefKeyInfo>& out, const NumberedIntPrefKey& k) {
  // Both ends count: a family "isDone" from 1 to 15 gives fifteen entries, isDone1 to isDone15.
  for (int n = k.first; n <= k.last; ++n)
    out.push_back({k.Name(n), PrefType::Int, static_cast<float>(k.def)});
}
void Add(std::vector<PrefKeyInfo>& out, const NumberedFloatPrefKey& k) {
  for (int n = k.first; n <= k.last; ++n) out.push_back({k.Name(n), PrefType::Float, k.def});
}
void Add(std::vector<PrefKeyInfo>& out, const IndexedFloatPrefKey& k) {
  // The index texts are not known here, so a placeholder takes their place and the final true
  // marks the entry as a pattern.
  out.push_back({k.Name("<index>"), PrefType::Float, k.def, true});
}

// The fixed part of a pattern entry ("BoxPosition_X" of "<index>BoxPosition_X").
std::string_view PatternSuffix(const PrefKeyInfo& info) {
  std::string_view k = info.key;
  const auto close = k.find('>');
  return close == std::string_view::npos ? k : k.substr(close + 1);
}

}  // namespace

std::vector<PrefKeyInfo> PrefRegistry(std::span<const std::string_view> skinSelectionKeys) {
  using namespace prefkeys;
  std::vector<PrefKeyInfo> out;
  Add(out, kLastLevel);
  Add(out, kLevelReached);
  Add(out, kIsDone);
  Add(out, kUnlocked);
  Add(out, kFirstTimeInComplete);
  Add(out, kHighscore);
  Add(out, kLastTime);
  Add(out, kAllCompleteTime);
  Add(out, kCoins);
  Add(out, kTotalCoins);
  Add(out, kLastUploadedCoins);
  Add(out, kSkin);
  // The temporary key carries the default 0, and Add copies the name, so the entries do not depend
  // on the caller's text staying alive.
  for (std::string_view name : skinSelectionKeys) Add(out, IntPrefKey{name});
  Add(out, kAllSkinsBought);
  Add(out, kTrollAchievement);
  Add(out, kChickenAchievement);
  Add(out, kLv5AchievementUnlocked);
  Add(out, kLv10AchievementUnlocked);
  Add(out, kLv15AchievementUnlocked);
  Add(out, kDone);
  Add(out, kPostProcessing);
  Add(out, kFpsDisplay);
  Add(out, kTimerOn);
  Add(out, kVolume);
  Add(out, kSoundsVolume);
  Add(out, kIsJoystick);
  Add(out, kIsSides);
  Add(out, kIsButtons);
  Add(out, kOver13);
  Add(out, kPlayerPosX);
  Add(out, kPlayerPosY);
  Add(out, kBoxPositionX);
  Add(out, kBoxPositionY);
  return out;
}

std::vector<PrefKeyInfo> ExtensionPrefKeys(std::span<const std::string_view> bindingActions) {
  std::vector<PrefKeyInfo> out;
  // Actions A and B give x.key.A, x.key.B, x.pad.A, x.pad.B, in that order.
  for (std::string_view prefix : {prefkeys::kBindingKeyPrefix, prefkeys::kBindingPadPrefix})
    for (std::string_view action : bindingActions)
      out.push_back({std::string(prefix) + std::string(action), PrefType::Int, -1});
  return out;
}

std::vector<PrefKeyInfo> SettingsExtensionPrefKeys() {
  using namespace prefkeys;
  std::vector<PrefKeyInfo> out;
  for (const IntPrefKey& k :
       {kFullscreen, kVsync, kWindowWidth, kWindowHeight, kGameSpeed, kControlsSize,
        kControlsOpacity, kReduceFlashing, kHoldToGrab, kLastTimeAssisted})
    Add(out, k);
  Add(out, kAssistedBest);
  return out;
}

// The result points into the caller's vector, so it is valid only while that vector lives and is
// not reallocated.
const PrefKeyInfo* FindPrefKey(const std::vector<PrefKeyInfo>& registry, std::string_view key) {
  // Exact names go first, so a pattern cannot claim a key that has its own entry.
  for (const PrefKeyInfo& info : registry)
    if (!info.pattern && info.key == key) return &info;
  // The box index is scene-authored text, so any non-empty text before the suffix belongs.
  for (const PrefKeyInfo& info : registry) {
    if (!info.pattern) continue;
    const std::string_view suffix = PatternSuffix(info);
    // The strict comparison demands an index: "7BoxPosition_Y" has 14 characters against the
    // suffix's 13 and matches, while "BoxPosition_Y" alone does not.
    if (key.size() > suffix.size() && key.ends_with(suffix)) return &info;
  }
  return nullptr;
}

}  // namespace sky

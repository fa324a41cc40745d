#pragma once
// Every preference key the game reads or writes, with its type and the default a read returns
// when the key is missing. Components name keys only through this file, so a misspelt key is a
// compile error rather than a silently empty save.
//
// Keys are exact, case-sensitive texts, some with historical misspellings that saves depend on.
// Numbered keys are the prefix followed by the number in plain decimal ("isDone3",
// "Highscore12"); the box-position keys put the box's own index text first ("3BoxPosition_X").
// Flags are ints, 1 meaning yes; times are float seconds, a best time of 0 meaning none yet.
//
// The 19 skin-selection flags ("isWhite", ...) belong to the skin catalogue, which owns the order
// of the skins; the registry listing takes their names from it (see PrefRegistry).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/prefs.h"

namespace sky {

enum class PrefType { Int, Float };

// A key with a fixed text holding an int (flags included).
struct IntPrefKey {
  std::string_view name;
  int def = 0;

  int Get(const PreferenceStore& store) const { return store.GetInt(name, def); }
  // For the few keys whose readers disagree on the default (see the key's comment).
  int Get(const PreferenceStore& store, int readerDefault) const {
    return store.GetInt(name, readerDefault);
  }
  // Flags: most readers test for exactly 1.
  bool IsSet(const PreferenceStore& store) const { return Get(store) == 1; }
  void Set(PreferenceStore& store, int value) const { store.SetInt(name, value); }
  bool Has(const PreferenceStore& store) const { return store.HasKey(name); }
};

struct FloatPrefKey {
  std::string_view name;
  float def = 0;

  float Get(const PreferenceStore& store) const { return store.GetFloat(name, def); }
  float Get(const PreferenceStore& store, float readerDefault) const {
    return store.GetFloat(name, readerDefault);
  }
  void Set(PreferenceStore& store, float value) const { store.SetFloat(name, value); }
  bool Has(const PreferenceStore& store) const { return store.HasKey(name); }
};

// A family of keys: prefix + number. [first, last] is the range the game gives meaning to; a
// number outside it still makes a key (some readers sum over a wider range and read defaults).
struct NumberedIntPrefKey {
  std::string_view prefix;
  int first = 0;
  int last = 0;
  int def = 0;

  std::string Name(int n) const { return std::string(prefix) + std::to_string(n); }
  int Get(const PreferenceStore& store, int n) const { return store.GetInt(Name(n), def); }
  bool IsSet(const PreferenceStore& store, int n) const { return Get(store, n) == 1; }
  void Set(PreferenceStore& store, int n, int value) const { store.SetInt(Name(n), value); }
};

struct NumberedFloatPrefKey {
  std::string_view prefix;
  int first = 0;
  int last = 0;
  float def = 0;

  std::string Name(int n) const { return std::string(prefix) + std::to_string(n); }
  float Get(const PreferenceStore& store, int n) const { return store.GetFloat(Name(n), def); }
  void Set(PreferenceStore& store, int n, float value) const { store.SetFloat(Name(n), value); }
};

// Keys whose variable part comes first: index text + suffix (the saved box positions).
struct IndexedFloatPrefKey {
  std::string_view suffix;
  float def = 0;

  std::string Name(std::string_view index) const {
    return std::string(index) + std::string(suffix);
  }
  float Get(const PreferenceStore& store, std::string_view index) const {
    return store.GetFloat(Name(index), def);
  }
  void Set(PreferenceStore& store, std::string_view index, float value) const {
    store.SetFloat(Name(index), value);
  }
};

namespace prefkeys {

// ---- Level progress ----
// Scene build index (2 to 16) of the level last completed or failed.
inline constexpr IntPrefKey kLastLevel{"LastLevel"};
// Progress mark: the level-select buttons of level k are enabled while it is at least k. The
// level end reads it with 0; the level-select screens read it with kLevelReachedOnMap.
inline constexpr IntPrefKey kLevelReached{"levelReached", 0};
inline constexpr int kLevelReachedOnMap = 1;
// Level n (1 to 15) completed at least once.
inline constexpr NumberedIntPrefKey kIsDone{"isDone", 1, 15};
// Level n (1 to 15) opened on the map (shown ready once, or unlocked by an ad).
inline constexpr NumberedIntPrefKey kUnlocked{"Unlocked", 1, 15};
// The level-complete screen was shown once for the level of build index n: this family uses the
// build index, not the level number. Level 15 ends in the credits, so 16 never occurs.
inline constexpr NumberedIntPrefKey kFirstTimeInComplete{"FirstTimeInComplete", 2, 15};

// ---- Times (float seconds) ----
// Best time of level n; 0 = none yet.
inline constexpr NumberedFloatPrefKey kHighscore{"Highscore", 1, 15};
inline constexpr FloatPrefKey kLastTime{"LastTime"};
// Sum of the best times once all 15 levels are done; 0 = not yet.
inline constexpr FloatPrefKey kAllCompleteTime{"allCompleteTime"};

// ---- Coins ----
// The spendable balance. The wallet reads it with its start amount (kStartCoins unless the
// scene sets another); everyone else reads 0.
inline constexpr IntPrefKey kCoins{"Coins"};
inline constexpr int kStartCoins = 1000;
inline constexpr IntPrefKey kTotalCoins{"TotalCoins"};
inline constexpr IntPrefKey kLastUploadedCoins{"LastUploadedCoins"};

// ---- Skins ----
inline constexpr int kSkinCount = 19;
// Skin with catalogue index n (0 to 18) owned.
inline constexpr NumberedIntPrefKey kSkin{"Skin", 0, kSkinCount - 1};
inline constexpr IntPrefKey kAllSkinsBought{"AllSkinsBought"};

// ---- Achievement bookkeeping ----
inline constexpr IntPrefKey kTrollAchievement{"TrollAchievement"};
inline constexpr IntPrefKey kChickenAchievement{"ChickenAchievement"};
inline constexpr IntPrefKey kLv5AchievementUnlocked{"LV5AchievementUnlocked"};
inline constexpr IntPrefKey kLv10AchievementUnlocked{"LV10AchievementUnlocked"};
inline constexpr IntPrefKey kLv15AchievementUnlocked{"LV15AchievementUnlocked"};
// Counted (n = 0 to 14) by the level-count check of the level-complete screen; nothing writes
// them, so that count is always 0. Kept because saves and that check name them.
inline constexpr NumberedIntPrefKey kDone{"Done", 0, 14};

// ---- Settings ----
inline constexpr IntPrefKey kPostProcessing{"PostProcessing"};
inline constexpr IntPrefKey kFpsDisplay{"FPS_Display"};
inline constexpr IntPrefKey kTimerOn{"TimerON"};
// Slider values, applied unchanged to the mixers' exposed levels of the same names.
inline constexpr FloatPrefKey kVolume{"volume"};
inline constexpr FloatPrefKey kSoundsVolume{"soundsVolume"};
// Control scheme; none set means joystick.
inline constexpr IntPrefKey kIsJoystick{"isJoystick"};
inline constexpr IntPrefKey kIsSides{"isSides"};
inline constexpr IntPrefKey kIsButtons{"isButtons"};
// Age answer: 0 not answered, 1 thirteen or older, 2 younger.
inline constexpr IntPrefKey kOver13{"Over13"};

// ---- Level-select map ----
// x of the character on the map: -1 when placing it, 0 in the map's log lines.
inline constexpr FloatPrefKey kPlayerPosX{"playerPos_X", -1.f};
inline constexpr float kPlayerPosXInLog = 0.f;
inline constexpr FloatPrefKey kPlayerPosY{"playerPos_Y", 1.f};
inline constexpr IndexedFloatPrefKey kBoxPositionX{"BoxPosition_X"};
inline constexpr IndexedFloatPrefKey kBoxPositionY{"BoxPosition_Y"};

// ---- Extensions of our own: names start with "x." so they never meet the game's keys ----
// Desktop bindings: the key (Key enum value) and the gamepad button (GamepadButton enum value)
// bound to an action, "x.key.<Action>" and "x.pad.<Action>"; missing means the default binding.
inline constexpr std::string_view kBindingKeyPrefix = "x.key.";
inline constexpr std::string_view kBindingPadPrefix = "x.pad.";

// Desktop display: fullscreen (flag), vsync (flag, on unless set to 0), and the window's size
// while windowed (0: the window's first size).
inline constexpr IntPrefKey kFullscreen{"x.display.fullscreen"};
inline constexpr IntPrefKey kVsync{"x.display.vsync", 1};
inline constexpr IntPrefKey kWindowWidth{"x.display.width"};
inline constexpr IntPrefKey kWindowHeight{"x.display.height"};

// Assists. Game speed in percent (50 to 100, in tens), the time scale of every level; the
// on-screen controls' size (75 to 150) and opacity (25 to 100) in percent; "reduce flashing"
// (no glow pulses, no screen flashes); the magnet held down instead of flipped by its key.
inline constexpr IntPrefKey kGameSpeed{"x.assist.gameSpeed", 100};
inline constexpr IntPrefKey kControlsSize{"x.assist.controlsSize", 100};
inline constexpr IntPrefKey kControlsOpacity{"x.assist.controlsOpacity", 100};
inline constexpr IntPrefKey kReduceFlashing{"x.assist.reduceFlashing"};
inline constexpr IntPrefKey kHoldToGrab{"x.assist.holdToGrab"};

// Assisted runs (played at a game speed below 100 %) keep their times apart from the records:
// "Highscore"+n only ever holds a time set without assists, so leaderboards and the all-levels
// time never see an assisted one. The best assisted time of level n (1 to 15), 0 = none, and
// whether the run in "LastTime" was assisted (the complete screen marks it).
inline constexpr NumberedFloatPrefKey kAssistedBest{"x.assistedBest", 1, 15};
inline constexpr IntPrefKey kLastTimeAssisted{"x.lastTimeAssisted"};

}  // namespace prefkeys

// One key of the registry listing, with the numbered families spread over their ranges.
struct PrefKeyInfo {
  std::string key;  // for the box positions a pattern: "<index>BoxPosition_X"
  PrefType type = PrefType::Int;
  float def = 0;  // the default of the common reader; ints are exact in a float
  bool pattern = false;
};

// Every key the game owns. `skinSelectionKeys` are the catalogue's 19 selection flags, in
// catalogue order (the registry does not spell them; an empty span leaves them out).
std::vector<PrefKeyInfo> PrefRegistry(std::span<const std::string_view> skinSelectionKeys);

// Our extension keys ("x." prefix): the desktop binding keys of the given action names.
std::vector<PrefKeyInfo> ExtensionPrefKeys(std::span<const std::string_view> bindingActions);

// Our extension keys of the display settings, the assists and the assisted records.
std::vector<PrefKeyInfo> SettingsExtensionPrefKeys();

// The registry entry for a concrete key ("isDone3", "7BoxPosition_Y"), or null if the game does
// not own it (the game-services client may keep entries of its own in the same store).
const PrefKeyInfo* FindPrefKey(const std::vector<PrefKeyInfo>& registry, std::string_view key);

// The store's booleans: any non-zero value is true.
constexpr bool IntToBool(int value) {
  return value != 0;
}
constexpr int BoolToInt(bool value) {
  return value ? 1 : 0;
}

}  // namespace sky

/*
 * Restores the map on opening and saves it when a level is picked. Start places the character and
 * boxes, then applies the progress mark to the buttons and boxes; Select stores the places before
 * it asks the loader for the scene. Loading and saving share the same two position keys and the
 * same list of box savers.
 */
#include "flow/level_selector.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/pref_keys.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/level_loader.h"
#include "mechanics/save_box_position.h"

namespace sky {
namespace {

// A float as the shortest text that reads back the same ("3.5", "-1", "12.25").
std::string FloatText(float v) {
  char buf[32];
  // to_chars writes no terminating zero, so the returned end pointer sets the string's length.
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  return std::string(buf, end);
}

std::string PositionText(Vec3 p) {
  char buf[96];
  // Very large coordinates are cut off at the buffer's size rather than written past it.
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

}  // namespace

void LevelSelector::Start() {
  LoadPosition();
  const int mark = prefkeys::kLevelReached.Get(scene().prefs(), prefkeys::kLevelReachedOnMap);
  // With a mark of 3, buttons 0 to 2 are left as authored and the rest are disabled; below, boxes
  // 0 and 1 are shown.
  for (size_t i = 0; i < levelButtons.size(); ++i)
    if (Button* b = levelButtons[i].Get(); b && static_cast<int>(i) + 1 > mark)
      b->interactable = false;
  for (size_t i = 0; i < levelBoxes.size(); ++i)
    if (GameObject* box = levelBoxes[i].Get(); box && static_cast<int>(i) + 1 < mark)
      box->SetActive(true);
}

void LevelSelector::LoadPosition() {
  PreferenceStore& prefs = scene().prefs();
  GameObject* character = player.Get();
  // Must come before the reads below, so a first visit gets the scene's x back; y is not seeded
  // and takes its key's default.
  if (character && !prefkeys::kPlayerPosX.Has(prefs))
    prefkeys::kPlayerPosX.Set(prefs, character->transform().position().x);
  playerPos_X = prefkeys::kPlayerPosX.Get(prefs);
  playerPos_Y = prefkeys::kPlayerPosY.Get(prefs);
  if (!character) {
    ReportMissingOnce(*this, "player",
                      "LevelSelector on '" + gameObject().name + "' has no character to place");
  } else if (!std::isfinite(playerPos_X) || !std::isfinite(playerPos_Y)) {
    // A damaged save must not throw the character out of the world; the next pick rewrites it.
    Log::Error(
        "LevelSelector: the saved map position is not a number; the character starts at its scene "
        "place");
    // Keeps the two fields equal to where the character really stands.
    const Vec3 p = character->transform().position();
    playerPos_X = p.x;
    playerPos_Y = p.y;
  } else {
    character->transform().SetPosition(Vec3{playerPos_X, playerPos_Y, 0});
  }
  for (const Ref<saveBoxPosition>& saver : BoxSavers)
    if (saveBoxPosition* s = saver.Get()) s->loadMyBoxPosition();
}

void LevelSelector::SavePosition() {
  PreferenceStore& prefs = scene().prefs();
  if (GameObject* character = player.Get()) {
    const Vec3 p = character->transform().position();
    playerPos_X = p.x;
    playerPos_Y = p.y;
    prefkeys::kPlayerPosX.Set(prefs, playerPos_X);
    prefkeys::kPlayerPosY.Set(prefs, playerPos_Y);
    Log::Debug("real Position: " + PositionText(p));
    Log::Debug("Saved Position: " +
               FloatText(prefkeys::kPlayerPosX.Get(prefs, prefkeys::kPlayerPosXInLog)));
  }
  for (const Ref<saveBoxPosition>& saver : BoxSavers)
    if (saveBoxPosition* s = saver.Get()) s->saveMyBoxPosition();
  Log::Debug(FloatText(prefkeys::kPlayerPosX.Get(prefs, prefkeys::kPlayerPosXInLog)));
}

void LevelSelector::Select(int level_buildIndex) {
  // Saved at the pick, even when the loader is missing. The default offset of 2 turns argument 0
  // into scene 2.
  SavePosition();
  if (LevelLoader* l = loader.Get())
    l->LoadLevel(level_buildIndex + noRealLevels);
  else
    ReportMissingOnce(*this, "loader",
                      "LevelSelector on '" + gameObject().name + "' has no level loader");
}

void LevelSelector::Update() {
  if (!scene().developerKeys()) return;
  const Input& in = scene().input();
  if (in.GetKeyDown(Key::M)) {
    scene().prefs().DeleteAll();
    Log::Info("LevelSelector: every saved entry erased");
  }
  // Comes after the erase, so pressing both keys in one frame logs the default, 0.
  if (in.GetKeyDown(Key::B))
    Log::Info(std::to_string(prefkeys::kLevelReached.Get(scene().prefs(), 0)));
}

}  // namespace sky

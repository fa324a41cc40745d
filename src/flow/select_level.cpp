/*
 * Start locks the buttons beyond the stored progress mark, and a choice is passed to the level
 * loader with an offset for the scenes ahead of the levels.
 */
#include "flow/select_level.h"

#include "core/pref_keys.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/level_loader.h"

namespace sky {

void SelectLevel::Start() {
  DisableUnreached();
}

void SelectLevel::Select(int level_buildindex) {
  // With the default offset of 2, level 3 asks the loader for scene 5.
  if (LevelLoader* loader = levelLoader.Get())
    loader->LevelToLoad(level_buildindex + noRealLevels);
  else
    ReportMissingOnce(*this, "levelLoader",
                      "SelectLevel on '" + gameObject().name + "' has no level loader");
}

void SelectLevel::DeleteProgress() {
  // This clears the whole store, volumes and settings included, not just the level mark.
  scene().prefs().DeleteAll();
  DisableUnreached();
}

void SelectLevel::DisableUnreached() {
  const int mark = prefkeys::kLevelReached.Get(scene().prefs(), prefkeys::kLevelReachedOnMap);
  // With a mark of 3, the button at index 2 (level 3) is left alone and index 3 (level 4) is
  // disabled.
  for (size_t i = 0; i < levelButtons.size(); ++i)
    if (Button* b = levelButtons[i].Get(); b && static_cast<int>(i) + 1 > mark)
      b->interactable = false;
}

}  // namespace sky

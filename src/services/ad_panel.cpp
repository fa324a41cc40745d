/*
 * SetLevelNumber has to run before AfterAd, which unlocks whichever level was stored last; Close
 * hides the panel and leaves that level as it was.
 */
#include "services/ad_panel.h"

#include <string>

#include "core/pref_keys.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {

void AdPanel::SetLevelNumber(int lvIndex) {
  levelToUnlock = lvIndex;
  if (Text* t = levelNumber.Get()) t->text = std::to_string(lvIndex);
}

void AdPanel::AfterAd() {
  prefkeys::kUnlocked.Set(scene().prefs(), levelToUnlock, 1);
  gameObject().SetActive(false);
}

void AdPanel::Close() {
  gameObject().SetActive(false);
}

}  // namespace sky

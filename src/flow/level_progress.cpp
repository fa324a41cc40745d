#include "flow/level_progress.h"

#include "core/pref_keys.h"
#include "core/scene_index.h"

namespace sky {
namespace {

bool Built(const LevelIsBuilt& isBuilt, int level) {
  return !isBuilt || isBuilt(level);
}

}  // namespace

bool LevelOpens(const PreferenceStore& prefs, int level, const LevelIsBuilt& isBuilt) {
  // Walks back over the levels still to come; each step looks at one level only.
  for (int n = level; n >= 1; --n) {
    if (n == 1 || prefkeys::kUnlocked.IsSet(prefs, n) || prefkeys::kIsDone.IsSet(prefs, n - 1))
      return true;
    if (Built(isBuilt, n - 1)) return false;
  }
  return false;
}

int NextPlayableLevel(const PreferenceStore& prefs, int level, const LevelIsBuilt& isBuilt) {
  for (int n = level + 1; n <= scenes::kLevelCount; ++n)
    if (Built(isBuilt, n) && LevelOpens(prefs, n, isBuilt)) return n;
  return 0;
}

}  // namespace sky

#pragma once
// Which levels the map opens while some levels are not built yet. A level opens as the map's
// buttons always open it (level 1, "Unlocked"+n, or the level before it done), and also when the
// level before it has no map yet and is itself open: a level still to come cannot be completed,
// so it counts as passed for the one after it. With levels 1, 2 and 4 built, finishing level 2
// opens level 4. The progress mark "levelReached" is not involved.

#include <functional>

namespace sky {

class PreferenceStore;

// Whether level n (1 to 15) has a map yet; empty means every level is built.
using LevelIsBuilt = std::function<bool(int level)>;

bool LevelOpens(const PreferenceStore& prefs, int level, const LevelIsBuilt& isBuilt);

// The first level after `level` that is built and opens, or 0 when there is none.
int NextPlayableLevel(const PreferenceStore& prefs, int level, const LevelIsBuilt& isBuilt);

}  // namespace sky

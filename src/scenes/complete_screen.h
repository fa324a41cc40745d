#pragma once
// Scene 17: the level is complete. The times, the coin reward, the offer an ad pays (a free skin
// on the first visit after a level, doubled coins later) and the ways on: the map, the next
// level, or the same level again.

namespace sky {

class Scene;
void BuildCompleteScreen(Scene& scene);

}  // namespace sky

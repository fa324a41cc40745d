#pragma once
// Screens whose game logic comes in a later build, each over the world's look with a way on:
// - the shop (18), leaderboards (22) and settings (23): the screen's title, a note that it is on
//   its way, and Back to the title menu;
// - the level-complete screen (17): which level was finished (from the stored "LastLevel") and
//   its three ways on: the map, the next level and the same level again;
// - any other scene not built yet (the map, a level without its map file): its name, with a
//   way into level 1 from the map and back to the title menu.

namespace sky {

class Scene;
void BuildComingSoonScreen(Scene& scene, int buildIndex);
void BuildLevelCompletePlaceholder(Scene& scene);
void BuildPlaceholderScene(Scene& scene, int buildIndex);

}  // namespace sky

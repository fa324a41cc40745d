#pragma once
// Screens whose game logic comes in a later build, each over the world's look with a way on:
// - the shop (18) and leaderboards (22): the screen's title, a note that it is on
//   its way, and Back to the title menu;
// - a level without its map file yet: its number and name, "coming soon", the next level that
//   can be played now (when there is one) and the way back to the level-select map.

namespace sky {

class Scene;
void BuildComingSoonScreen(Scene& scene, int buildIndex);
void BuildPlaceholderScene(Scene& scene, int buildIndex);

}  // namespace sky

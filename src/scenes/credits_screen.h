#pragma once
// Scene 20: the credits. The team and the libraries the game is built on, with their licences,
// roll slowly up a panel; a finger can drag them, and the roll goes on after a pause. At the end
// it holds, then starts over. Back leads to the title menu.

namespace sky {

class Scene;

void BuildCreditsScreen(Scene& scene);

}  // namespace sky

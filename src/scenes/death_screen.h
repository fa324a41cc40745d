#pragma once
// Scene 19: the character fell out of the sky. Retry returns to the level last played; the other
// button leads to the level-select map.

namespace sky {

class Scene;
void BuildDeathScreen(Scene& scene);

}  // namespace sky

#pragma once
// Scene 23, the settings screen over the world's look: the display switches and the age
// question (the same settings page the pause menu shows), the controls page, and Back (or
// Escape) to the title menu.

namespace sky {

class Scene;
void BuildSettingsScreen(Scene& scene);

}  // namespace sky

#pragma once
// The assist page, shared by the settings screen and the pause menu's settings page: game speed
// (50 to 100 %, the time scale of every level; a run below 100 % is marked Assisted and kept out
// of the records), the touch controls' size and opacity, reduce flashing, and whether the magnet
// key is held or flipped. Every row stores its setting at once; a level reads them as it goes.

namespace sky {

class Button;
class GameObject;
class Scene;
class Transform;

struct AssistPanel {
  GameObject* panel = nullptr;  // hidden until opened
  Button* back = nullptr;       // closes it (Escape and the east button too)
};

// Builds the page, hidden, as the last child of `parent` (so it covers what is there).
AssistPanel BuildAssistPanel(Scene& scene, Transform* parent);

}  // namespace sky

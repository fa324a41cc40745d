#pragma once
// The controls page: the three scheme toggles with a line on how the chosen one plays, the table
// of keys and buttons for every action (a click on a row waits for the key or button to bind it),
// and the button that closes it. A level opens it from its HUD and from the pause menu's
// settings; a settings screen can show the same page.

namespace sky {

class ControlsManager;
class ControlsPage;
class DesktopControls;
class GameObject;
class PlayerMovement;
class Scene;
class Transform;

struct ControlsPageDef {
  Transform* parent = nullptr;         // the canvas (or panel) the page fills, inset 100 px
  GameObject* host = nullptr;          // an always-active object that gets the ControlsPage
  ControlsManager* chooser = nullptr;  // the scheme chooser the toggles belong to
  PlayerMovement* driver = nullptr;    // shows the new scheme's controls at once, when set
  DesktopControls* desktop = nullptr;  // its bindings are the ones shown and rebound
};

// Builds the page, hidden, into a scene being built.
ControlsPage& BuildControlsPage(Scene& scene, const ControlsPageDef& def);

}  // namespace sky

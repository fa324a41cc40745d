#pragma once
// The character of a level: its body and collider, the ground check and the magnet's box holder,
// the rig's look with its skins, and the motors, magnet, lives, driver and keyboard controls,
// wired to the HUD's controls and shields.

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

class DesktopControls;
class GrabController;
class PlayerMovement;
class Scene;
struct LevelHud;

struct CharacterDef {
  Vec2 spawn{2, 2};
  bool startInMoonMode = false;
  const LevelHud* hud = nullptr;      // its controls, markers and shields
  GameObject* gameManager = nullptr;  // the GameManager the driver reports a fall to
};

struct LevelCharacter {
  GameObject* object = nullptr;
  PlayerMovement* driver = nullptr;
  GrabController* magnet = nullptr;
  DesktopControls* desktop = nullptr;
};

// Builds the character into a scene being built, tagged "Player", at `def.spawn`.
LevelCharacter BuildCharacter(Scene& scene, const CharacterDef& def);

}  // namespace sky

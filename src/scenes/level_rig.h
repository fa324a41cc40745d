#pragma once
// The standard rig around every level map: the character with its components, the camera that
// follows it, the HUD (joysticks, arrow buttons, magnet toggle, pause button and the two play-area
// markers, shields, clock), the game manager and the loader with its transition overlay. The map
// supplies the ground, the spawn point, the finish and the mechanics; the sound player lives for
// the whole run (CreateLongLivedObjects).
//
// It is built in named parts that other screens reuse: the HUD (scenes/level_hud.h), the
// character (level_character.h), the controls page (controls_page_panel.h) and the pause menu
// (pause_menu_panel.h).

#include "core/level_rig_context.h"
#include "engine/math.h"
#include "engine/object.h"
#include "scenes/level_hud.h"

namespace sky {

class Scene;
class PlayerMovement;
class GameManager;
class Display_Time;
class GrabController;
class Toggle;

struct LevelRig {
  GameObject* character = nullptr;
  PlayerMovement* driver = nullptr;
  GrabController* magnet = nullptr;
  Toggle* magnetToggle = nullptr;
  GameManager* gameManager = nullptr;
  Display_Time* clock = nullptr;
  GameObject* camera = nullptr;
  GameObject* hud = nullptr;
};

struct LevelRigDef {
  Vec2 spawn{2, 2};
  bool startInMoonMode = false;
  float cameraSize = 6.5f;  // half the view height, world units
};

// Builds the rig into a scene that is being built (call between Scene::BeginBuild and EndBuild,
// as scene builders are).
LevelRig BuildLevelRig(Scene& scene, const LevelRigDef& def);

// What the map's classes link themselves to (LevelBuild::Link).
LevelRigContext LinkContext(const LevelRig& rig);

// A LevelLoader on `owner` with its full-screen transition overlay as the last child of `canvas`
// (an object with a Canvas): "Start" fades it to black over the loader's one-second wait.
class LevelLoader;
LevelLoader& AddLevelLoader(Scene& scene, GameObject& owner, GameObject& canvas);

}  // namespace sky

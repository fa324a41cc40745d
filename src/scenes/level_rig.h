#pragma once
// The standard rig around every level map: the character with its components, the camera that
// follows it, the HUD (joysticks, arrow buttons, magnet toggle, pause button and the two play-area
// markers, shields, clock), the game manager, the loader with its transition overlay, and the
// sound player. The map supplies the ground, the spawn point, the finish and the mechanics.
//
// HUD layout on the 1920 x 1080 reference canvas. The character's play-area test leaves out a
// bottom-right block (x >= pause marker x - 100, y <= magnet marker y) and a top-right block
// (x >= magnet marker x, y >= pause marker y); the markers sit so that exactly the controls there
// are left out: the magnet toggle and the switch button below, the pause button above.

#include "core/level_rig_context.h"
#include "engine/math.h"
#include "engine/object.h"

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

// The sound player, made once per process and carried across scenes.
void EnsureSoundPlayer(Scene& scene);

// HUD geometry, reference pixels (the markers' lower-left corners). The top-right block holds the
// controls and pause buttons, the bottom-right one the switch and magnet buttons.
inline constexpr Vec2 kMagnetMarker{1560, 360};
inline constexpr Vec2 kPauseMarker{1640, 900};

}  // namespace sky

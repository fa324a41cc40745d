#pragma once
// What the rig around a level map hands the map's classes when they link themselves to it (each
// game folder's Register*Classes): the objects the rig made, by role. A link step reads it with
// LevelObject::context<LevelRigContext>() and takes the components it needs from these objects.

namespace sky {

class GameObject;
class PathFinding;

struct LevelRigContext {
  // The character: PlayerMovement (the driver), DesktopControls, GrabController, Rigidbody2D.
  GameObject* character = nullptr;
  // The HUD canvas; prompts and markers a class adds go under it.
  GameObject* hud = nullptr;
  // The HUD's magnet toggle: Toggle, and the Animator that pulses it.
  GameObject* magnetToggle = nullptr;
  // GameManager, Display_Time (the clock) and LevelLoader.
  GameObject* gameManager = nullptr;
  // The main camera: Camera, CameraFollow.
  GameObject* camera = nullptr;
  // Audio_Manager, made once at start-up and carried across scenes; null when there is none.
  GameObject* soundPlayer = nullptr;
  // The level's route service, for PathSeeker::service; null when the level has none.
  PathFinding* pathFinding = nullptr;
};

}  // namespace sky

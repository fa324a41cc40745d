#pragma once
// FinishPoint: the level's goal. It spins all the time; once the character comes within reach it
// grows every frame until the scene is left (filling the screen on the way out), stops the clock,
// hides the pause button and, 0.8 s of game time later, completes the level. Lingering at the
// finish completes it once.

#include "engine/object.h"

namespace sky {

class Display_Time;
class GameManager;
class PlayerMovement;

// What the finish needs from the pause menu. The pause menu implements it; the finish looks the
// implementation up in the scene when it needs it (no pause menu: no button to hide).
class PauseButtonControl {
 public:
  virtual ~PauseButtonControl() = default;
  virtual void DeactivatePauseButton() = 0;
};

class FinishPoint : public Behaviour {
 public:
  int rotationSpeed = 1000;  // degrees per second about the axis facing the viewer
  int scaleSpeed = 100;      // x and y scale added per second once triggered
  bool isScaling = false;
  bool isCompletingLevel = false;
  Ref<GameObject> player;
  Ref<PlayerMovement> movementScript;  // authored; the flow does not read it
  Ref<GameObject> notAvaiableText;     // authored; the flow does not read it
  Ref<GameObject> gameManagerObject;
  Ref<GameManager> gameManagerScript;  // fetched from gameManagerObject on creation
  Ref<Display_Time> timeDisplayer;

  static constexpr float kReach = 1.f;  // strictly closer than this (x and y only) triggers
  static constexpr float kCompleteDelay = 0.8f;

  void Awake() override;
  void Update() override;

 private:
  Routine FinishLevel();
};

}  // namespace sky

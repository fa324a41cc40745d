#pragma once
// Keeps the camera on a target (the character) with a smoothed follow. It follows the target's
// drawn pose, which blends physics steps, so a 50 Hz body does not judder on a 144 Hz display.

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

struct CameraFollowDef {
  Vec2 offset{0, 1.5f};     // world units from the target to the camera's centre
  float smoothTime = 0.2f;  // seconds to catch up, roughly; 0 follows rigidly
  // Optional world box the camera's centre stays in (min == max: no limit).
  Vec2 boundsMin{}, boundsMax{};
};

class CameraFollow : public Behaviour {
 public:
  explicit CameraFollow(CameraFollowDef def = {}) : settings(def) {}

  CameraFollowDef settings;
  Ref<GameObject> target;

  // Puts the camera on the target at once (scene start, respawn).
  void Snap();

  void Start() override { Snap(); }
  void LateUpdate() override;

 private:
  Vec2 Goal() const;
  Vec3 velocity_{};
};

}  // namespace sky

#pragma once
// WorldPin: keeps a UI object over a point of the world (a sign above a pedestal), following the
// camera. The UI object is laid out from its parent's lower-left corner (anchors at 0, 0) on a
// canvas; the pin runs in LateUpdate, so create it after the camera's follow to use this frame's
// camera position.

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

class Camera;

class WorldPin : public Behaviour {
 public:
  Ref<GameObject> target;
  Vec2 offset{};  // world units from the target
  Ref<Camera> camera;

  void Start() override { Place(); }
  void LateUpdate() override { Place(); }
  void Place();
};

}  // namespace sky

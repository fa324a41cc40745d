/*
 * Works out a goal from the target's drawn pose each frame and eases the camera toward it, or puts
 * it there at once.
 */
#include "presentation/camera_follow.h"

#include <algorithm>

#include "core/smoothing.h"
#include "engine/render/render.h"
#include "engine/scene.h"

namespace sky {

Vec2 CameraFollow::Goal() const {
  const GameObject* t = target.Get();
  if (!t) return transform().position().xy();
  const Affine2 pose = DrawPose(t->transform(), scene().time().interpolationAlpha());
  Vec2 goal = Vec2{pose.tx, pose.ty} + settings.offset;
  // The limit is off only when both axes match: bounds (0, 0) to (10, 0) pin y to 0.
  if (settings.boundsMin != settings.boundsMax) {
    goal.x = std::clamp(goal.x, settings.boundsMin.x, settings.boundsMax.x);
    goal.y = std::clamp(goal.y, settings.boundsMin.y, settings.boundsMax.y);
  }
  return goal;
}

// The velocity is cleared so that speed from before the jump does not carry on.
void CameraFollow::Snap() {
  velocity_ = {};
  transform().SetPosition(Goal());
}

void CameraFollow::LateUpdate() {
  if (!target) return;
  const Vec3 current = transform().position();
  const float dt = scene().time().deltaTime();
  // With no time passed, only the rigid follow still moves.
  if (settings.smoothTime <= 0 || dt <= 0) {
    if (settings.smoothTime <= 0) transform().SetPosition(Vec3{Goal(), current.z});
    return;
  }
  const Vec3 next =
      SmoothDamp(current, Vec3{Goal(), current.z}, velocity_, settings.smoothTime, dt);
  transform().SetPosition(next);
}

}  // namespace sky

#pragma once
// Screen fitting: ControllingCameraAspectScript fits the game's 16:9 picture into any screen by
// shrinking its camera's viewport, with bars above and below on screens narrower than 16:9 and
// left and right on wider ones.

#include "engine/object.h"
#include "engine/render/render_types.h"

namespace sky {

class Camera;

class ControllingCameraAspectScript : public Behaviour {
 public:
  static constexpr float kTargetAspect = 16.f / 9.f;  // 1.7777778

  // The normalized viewport that shows a 16:9 picture on a screen of that size.
  static Rect FitViewport(Vec2 screenSize);

  void Start() override;
  // Desktop windows resize: the fit follows the screen size.
  void Update() override;

 private:
  void Fit();
  Vec2 fittedFor_{};
};

}  // namespace sky

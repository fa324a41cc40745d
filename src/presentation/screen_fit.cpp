/*
 * Fits the camera on the same object at start, and again only when the screen size differs from
 * the last one tried.
 */
#include "presentation/screen_fit.h"

#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/scene.h"

namespace sky {

Rect ControllingCameraAspectScript::FitViewport(Vec2 screenSize) {
  const float window = screenSize.x / screenSize.y;
  const float scale = window / kTargetAspect;
  // A 4:3 screen gives a scale of 0.75, so the viewport is {0, 0.125, 1, 0.75}.
  if (scale < 1) return {0, (1 - scale) * 0.5f, 1, scale};  // letterbox
  return {(1 - 1 / scale) * 0.5f, 0, 1 / scale, 1};         // pillarbox (or exact fit)
}

void ControllingCameraAspectScript::Start() {
  Fit();
}

void ControllingCameraAspectScript::Update() {
  if (scene().input().screenSize() != fittedFor_) Fit();
}

void ControllingCameraAspectScript::Fit() {
  Camera* camera = GetComponent<Camera>();
  if (!camera) return;
  fittedFor_ = scene().input().screenSize();
  // A screen without area would divide by zero; the camera keeps its previous viewport.
  if (fittedFor_.x <= 0 || fittedFor_.y <= 0) return;
  camera->settings.rect = FitViewport(fittedFor_);
}

}  // namespace sky

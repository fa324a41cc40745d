/*
 * Moves a UI object to where its target appears through the camera, and leaves it where it is when
 * a piece is gone.
 */
#include "presentation/world_pin.h"

#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace sky {

void WorldPin::Place() {
  const GameObject* t = target.Get();
  const Camera* cam = camera.Get();
  RectTransform* rect = GetComponent<RectTransform>();
  if (!t || !cam || !rect) return;
  const Canvas* canvas = rect->canvas();
  if (!canvas) return;
  // The offset is added before projecting, so it stays in world units.
  const Vec2 screen = cam->WorldToScreenPoint(t->transform().position().xy() + offset);
  rect->anchoredPosition = canvas->ScreenToReference(screen);
}

}  // namespace sky

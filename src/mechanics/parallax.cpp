/*
 * Places a background layer from the camera's position each frame and shifts its anchor by one
 * sprite width when needed.
 */
#include "mechanics/parallax.h"

#include "engine/render/drawable.h"

namespace sky {

float SpriteWidth(const GameObject& object) {
  const Drawable* sprite = object.GetComponent<Drawable>();
  return sprite ? sprite->bounds().max.x - sprite->bounds().min.x : 0.f;
}

void Parallax::Start() {
  startPos = transform().position().x;
  lenght = SpriteWidth(gameObject());
}

void Parallax::LateUpdate() {
  if (!RequireRef(*this, cam, "Parallax", "cam")) return;
  const Vec3 c = cam->transform().position();
  const float temp = c.x * (1 - parallaxEffect);
  const float dist = c.x * parallaxEffect;
  transform().SetPosition(Vec3{startPos + dist, c.y, transform().position().z});
  // With width 10, anchor 0 and effect 0.5, a camera at 21 gives temp 10.5, so the anchor becomes
  // 10.
  if (temp > startPos + lenght)
    startPos += lenght;
  else if (temp < startPos - lenght)
    startPos -= lenght;
}

}  // namespace sky

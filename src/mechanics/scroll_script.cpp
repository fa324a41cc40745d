#include "mechanics/scroll_script.h"

#include <cmath>

#include "engine/scene.h"
#include "mechanics/parallax.h"

namespace sky {

double Wrap(double t, double length) {
  if (length == 0) return t;
  const double r = t - std::floor(t / length) * length;
  // A value a hair below a whole number of lengths can round up to exactly `length`.
  return r >= length ? 0.0 : r;
}

void ScrollScript::Start() {
  const Vec3 p = transform().localPosition();
  startPos = {p.x, p.y};
  lenght = SpriteWidth(gameObject());
}

void ScrollScript::Update() {
  // In double: after hours of play a float clock would move the strip in visible steps.
  const float offset = static_cast<float>(Wrap(scene().time().timeAsDouble() * speed, lenght));
  transform().SetLocalPosition(Vec3{startPos.x + offset, startPos.y, 0});
}

}  // namespace sky

#pragma once
// ScrollScript: slides a sprite strip sideways at a constant speed by itself, wrapping every
// sprite width, for endless bands such as drifting clouds. It follows the game clock (its phase
// is how long the game has run, not how long the scene has), and it works in its parent's space:
// a strip riding on a parallax layer drifts across that layer wherever the layer goes (on its own
// it is placed in the world).

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

class ScrollScript : public Behaviour {
 public:
  float speed = -5.0f;  // units per second along x; negative scrolls left
  float lenght = 0;     // the wrap distance: the width of the object's sprite, from its first frame
  Vec2 startPos{};      // the strip's home: its (x, y) at its first frame

  void Start() override;
  void Update() override;
};

// t - floor(t / length) * length: from 0 up to `length` (t itself when length is 0).
double Wrap(double t, double length);

}  // namespace sky

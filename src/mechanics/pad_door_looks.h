#pragma once
// How pads and animated doors show their Animator parameters on the art kit's pieces.
//   PadLook   sinks the pad's plate (PadArt) while "PadIsUp" is false; the first frame puts it
//             there at once, so a pad that starts held does not visibly sink at level start.
//   DoorLook  an animated door fades to a faint ghost of itself while "isOpening" is true and
//             lets bodies through once it is mostly gone; closing makes it solid again at once,
//             so a door never stays passable while it looks shut.

#include <vector>

#include "engine/object.h"
#include "engine/render/render_types.h"

namespace sky {

class Animator;
class Collider2D;
class PadArt;
class ShapeRenderer;

class PadLook : public Behaviour {
 public:
  Ref<Animator> animator;
  Ref<PadArt> art;

  void LateUpdate() override;

 private:
  bool snapped_ = false;
};

class DoorLook : public Behaviour {
 public:
  Ref<Animator> animator;
  Ref<Collider2D> solid;
  float fadeSpeed = 3.f;   // openness per second
  float openAlpha = 0.2f;  // how much of the door still shows when open

  // 0 shut, 1 open.
  float openness() const { return openness_; }

  void Start() override;
  void LateUpdate() override;

 private:
  struct Shown {
    Ref<ShapeRenderer> shape;
    float alpha[4];  // color, color2, outline, glow
  };
  void Apply();
  std::vector<Shown> shapes_;
  float openness_ = 0;
};

}  // namespace sky

#pragma once
// Shows an Animator's channels on a UI picture: "alpha" fades its colour, "scale" grows it about
// its pivot, "offsetX"/"offsetY" slide it, "shake" jitters it sideways. Screens fire triggers on
// the Animator (the loader's "Start") and this makes them visible.

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

class AnimatedImage : public Behaviour {
 public:
  void Start() override;
  void LateUpdate() override;

 private:
  float baseAlpha_ = 1;
  Vec2 basePosition_{};
  bool captured_ = false;
};

}  // namespace sky

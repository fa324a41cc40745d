#pragma once
// AnimatedLabel: Text has no picture for AnimatedImage to fade, so this fades the object's label
// with its Animator's "alpha" channel and hides it while the tween has shrunk it to nothing (text
// drawn at a size of zero would still leave a dot).

#include "engine/object.h"

namespace sky {

class AnimatedLabel : public Behaviour {
 public:
  void Start() override;
  void LateUpdate() override;

 private:
  float baseAlpha_ = 1;
};

}  // namespace sky

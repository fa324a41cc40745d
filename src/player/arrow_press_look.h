#pragma once
// ArrowPressLook: an on-screen arrow whose flag is on (under a finger, or steered by the keys)
// lights its rim in the accent colour, so the thumb sees it took.

#include "engine/object.h"

namespace sky {

class ArrowButton;
class Image;

class ArrowPressLook : public Behaviour {
 public:
  Ref<ArrowButton> arrow;
  Ref<Image> image;
  float opacity = 1;  // the player's touch-controls opacity, on the outline it draws
  void LateUpdate() override;
};

}  // namespace sky

#pragma once
// TouchControlsLook: the on-screen controls at the player's size (75 to 150 %) and opacity (25
// to 100 %), read from the store at level start and again whenever they change (the assist
// page is also in the pause menu). The scaled controls (the joysticks and arrow buttons, in the
// lower-left corner) grow from their lower-left corner, so nothing grows off the screen; the
// magnet button, whose own animation owns its scale, takes the opacity only. Opacity scales the
// alpha each part was built with.

#include <vector>

#include "engine/object.h"
#include "engine/ui/ui_types.h"

namespace sky {

class ArrowPressLook;
class Image;
class Joystick;

class TouchControlsLook : public Behaviour {
 public:
  std::vector<Ref<GameObject>> scaledControls;
  std::vector<Ref<GameObject>> fadedControls;  // opacity only

  void Start() override;
  void LateUpdate() override;

 private:
  struct ImageAlpha {
    Ref<Image> image;
    float fill = 1, outline = 1;
  };
  struct StickAlpha {
    Ref<Joystick> stick;
    float background = 1, ring = 1, handle = 1;
  };
  void Collect(GameObject& control);
  void Apply(int sizePercent, int opacityPercent);

  std::vector<ImageAlpha> images_;
  std::vector<StickAlpha> sticks_;
  std::vector<Ref<ArrowPressLook>> arrows_;
  int size_ = -1, opacity_ = -1;  // as applied
};

}  // namespace sky

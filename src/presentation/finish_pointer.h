#pragma once
// FinishPointer: while a level's finish is off the screen, a HUD marker at the edge of the view
// points toward it, so the goal is hinted from the first screen on. The marker keeps to the free
// bands between the HUD's corner controls and hides as soon as the finish itself is in view.
// It sits on an always-shown object of the HUD and moves `marker`, a UI object laid out from the
// canvas's lower-left corner with a centred pivot. It runs in LateUpdate: create it after the
// camera's follow to use this frame's camera position.

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

class Camera;
class Image;
class Scene;

class FinishPointer : public Behaviour {
 public:
  // Reference-pixel box the marker's centre keeps to: clear of the controls in the corners and
  // of the shields and clock along the top.
  static constexpr Vec2 kBandMin{120, 450};
  static constexpr Vec2 kBandMax{1800, 850};
  // The finish counts as in view while its centre is this far inside the canvas's edges.
  static constexpr float kInViewMargin = 60;

  Ref<GameObject> target;  // the finish
  Ref<Camera> camera;
  Ref<GameObject> marker;  // shown only while the finish is out of view
  Ref<Image> arrow;        // its polygon is turned toward the finish

  void Start() override { Place(); }
  void LateUpdate() override { Place(); }
  void Place();
  bool pointing() const { return pointing_; }

  // For a finish at `finish` (reference pixels): whether it is in view, else where the marker's
  // centre goes and the direction it points.
  struct Placement {
    bool inView = true;
    Vec2 centre{};
    Vec2 direction{1, 0};
  };
  static Placement PlaceFor(Vec2 finish);
  // An arrowhead pointing along `direction` (unit) in the 0..1 space of an Image polygon.
  static std::vector<Vec2> ArrowToward(Vec2 direction);

 private:
  bool pointing_ = false;
};

// The finish's marker on the HUD `hud`: a round arrow with a "Finish" caption, shown by a
// FinishPointer while `finish` is out of the view of `camera`. It goes under the HUD's menus.
FinishPointer& AddFinishPointer(Scene& scene, Transform* hud, Camera* camera, GameObject& finish);

}  // namespace sky

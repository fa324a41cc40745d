#pragma once
// A hint zone of the magnet tutorial: while the character stands inside this object's trigger
// area, the magnet control's animation plays (bool "playanimation" on its Animator) and the hint
// line that names the magnet control is shown.

#include "engine/anim/anim.h"
#include "engine/object.h"
#include "engine/physics/physics.h"

namespace sky {

class Magnettoturial : public Behaviour {
 public:
  static constexpr const char* kParameter = "playanimation";

  Ref<Animator> Magnetbutton;
  bool playanimation = false;  // the character is inside the zone
  Ref<GameObject> hintText;    // optional: shown only while the character is inside

  void OnTriggerEnter(Collider2D& other) override;
  void OnTriggerExit(Collider2D& other) override;

 private:
  void Show(bool on);
};

}  // namespace sky

#pragma once
// bug_Counter: rides on the box spawner's template and so on every copy it drops. From 0.1 s of
// age on, the first frame its body is no longer falling (vertical speed above -0.1) it adds one
// to the scene's spawner and removes itself; at 15 s of age it goes uncounted. The scene's own
// box, named exactly "Bug_Box", is the original: it neither counts nor leaves.

#include "engine/object.h"
#include "engine/physics/physics.h"

namespace sky {

class bug_Counter : public Behaviour {
 public:
  static constexpr float kRestingSpeed = -0.1f;  // vertical speed above which it has landed
  static constexpr float kLifetime = 15.0f;      // seconds before an uncounted copy goes

  Ref<Rigidbody2D> rb;     // the object's own body, from its first frame
  float starttime = 0;     // age in seconds
  float counttime = 0.1f;  // age from which the speed is tested
  bool isOriginal = false;

  void Start() override;
  void Update() override;
};

}  // namespace sky

#pragma once
// A fixed turret: from its first frame on it fires one bullet a second, copied from its bullet
// template at the pose of its fire point, so the fire point's facing is each bullet's course.
// It has no off state.

#include "engine/object.h"

namespace sky {

class EnemyShoot : public Behaviour {
 public:
  static constexpr float kFirstShot = 0;     // seconds after the first frame
  static constexpr float kShotInterval = 1;  // seconds between shots

  Ref<GameObject> firePoint;  // where bullets appear; its rotation aims them
  Prefab bulletTemplate;      // each shot runs it; it makes a Bullet with its body and trigger

  // Fires one bullet now; the repeating timer "Shoot" calls it.
  void Shoot();

  void Start() override;
};

}  // namespace sky

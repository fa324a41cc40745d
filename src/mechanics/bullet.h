#pragma once
// A turret's bullet: it flies straight along the way its object faces at launch, at `speed`, and
// is gone at the first solid collider its trigger meets (trigger zones let it through), costing the
// character one shield when that collider is the character's ("Player" tag). A bullet that meets
// nothing is removed once it is `range` units from where it started, so a turret firing into open
// sky does not pile up bodies for as long as the level runs.

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

class PlayerLives;
class Rigidbody2D;

class Bullet : public Behaviour {
 public:
  float speed = 10;   // units per second
  float range = 200;  // units from the launch point; well beyond any level's extent
  Ref<Rigidbody2D> rb;
  Ref<GameObject> Player;        // found by tag on the first frame
  Ref<PlayerLives> playerLives;  // taken from Player on the first frame

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider2D& other) override;

 private:
  Vec2 launchedFrom_{};
  bool spent_ = false;  // a second contact in the same step must not hit again
};

}  // namespace sky

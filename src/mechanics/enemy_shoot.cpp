/*
 * Starts a repeating timer on the first frame and checks the references again at each shot.
 */
#include "mechanics/enemy_shoot.h"

#include "engine/scene.h"

namespace sky {

void EnemyShoot::Start() {
  InvokeRepeating("Shoot", kFirstShot, kShotInterval, [this] { Shoot(); });
}

void EnemyShoot::Shoot() {
  if (!RequireRef(*this, firePoint, "EnemyShoot", "firePoint")) return;
  // Without a template only this shot is given up; nothing here cancels the timer.
  if (!bulletTemplate.build) {
    ReportMissingReference(*this, "EnemyShoot", "bulletTemplate");
    return;
  }
  const Transform& point = firePoint->transform();
  scene().Instantiate(bulletTemplate, point.position(), point.rotation());
}

}  // namespace sky

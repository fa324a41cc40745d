#include "mechanics/bullet.h"

#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "player/player_lives.h"

namespace sky {

void Bullet::Start() {
  launchedFrom_ = transform().position().xy();
  Player = scene().FindWithTag("Player");
  if (!RequireRef(*this, Player, "Bullet", "Player")) return;
  playerLives = Player->GetComponent<PlayerLives>();
  if (!RequireRef(*this, playerLives, "Bullet", "playerLives")) return;
  if (!RequireRef(*this, rb, "Bullet", "rb")) return;
  const Vec2 course = transform().right();
  rb->SetVelocity({course.x * speed, course.y * speed});
}

void Bullet::Update() {
  if (spent_) return;
  if ((transform().position().xy() - launchedFrom_).SqrLength() > range * range) {
    spent_ = true;
    scene().Destroy(gameObject());
  }
}

void Bullet::OnTriggerEnter(Collider2D& other) {
  // Trigger zones (hints, checkpoints) are invisible: a bullet that vanished in one would seem to
  // hit thin air. Only something solid stops it.
  if (spent_ || other.isTrigger()) return;
  spent_ = true;
  GameObject& hit = other.gameObject();
  if (hit.tag == "Player" && playerLives) playerLives->TakeDamage(1);
  Log::Info(hit.name);
  scene().Destroy(gameObject());
}

}  // namespace sky

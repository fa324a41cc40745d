// Particle bursts: emission from the seeded generator and a simple explicit simulation.

#include "engine/anim/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace sky {

namespace {

ParticleColor Mix(const ParticleColor& a, const ParticleColor& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// A range drawn the same way whichever way round it was written.
float Draw(Random& random, float a, float b) {
  return random.Range(std::min(a, b), std::max(a, b));
}

}  // namespace

int ParticleSystem::Emit(int count) {
  const int room = std::max(0, settings.maxParticles - particleCount());
  const int n = std::clamp(count, 0, room);
  if (n == 0) return 0;

  Random& random = scene().random();
  const Transform& tr = transform();
  const bool world = settings.space == SimulationSpace::World;
  // In world space the cone turns with the object and starts at its position; in local space
  // both are already in the object's frame.
  const Vec2 origin = world ? tr.position().xy() : Vec2{};
  const float turn = world ? tr.rotation() : 0.f;
  const float spread = std::clamp(settings.spreadAngle, 0.f, 360.f);

  particles_.reserve(particles_.size() + n);
  for (int i = 0; i < n; ++i) {
    // Fixed draw order per particle: lifetime, speed, angle, then the start point.
    Particle p;
    p.lifetime = Draw(random, settings.lifetimeMin, settings.lifetimeMax);
    const float speed = Draw(random, settings.speedMin, settings.speedMax);
    const float angle = settings.direction + turn + random.Range(-spread / 2, spread / 2);
    p.velocity = Rotate(Vec2{speed, 0}, angle);
    p.position = origin;
    if (settings.emitRadius > 0) {
      const float r = settings.emitRadius * std::sqrt(random.Value());
      p.position += Rotate(Vec2{r, 0}, random.Range(0.f, 360.f));
    }
    p.size = settings.startSize;
    p.color = settings.startColor;
    particles_.push_back(p);
  }
  return n;
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0) || particles_.empty()) return;
  Vec2 gravity = settings.gravity;
  if (settings.space == SimulationSpace::Local)
    gravity = transform().WorldMatrix().Inverse().ApplyVector(gravity);

  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    const float t = std::clamp(p.normalizedAge(), 0.f, 1.f);
    p.size = settings.startSize + (settings.endSize - settings.startSize) * t;
    p.color = Mix(settings.startColor, settings.endColor, t);
  }
  // Stable removal keeps the drawing order of the survivors.
  std::erase_if(particles_, [](const Particle& p) { return !(p.age < p.lifetime); });
}

Vec2 ParticleSystem::WorldPosition(const Particle& p) const {
  if (settings.space == SimulationSpace::World) return p.position;
  return transform().TransformPoint(p.position);
}

void ParticleSystem::Start() {
  if (settings.playOnStart) Play();
}

void ParticleSystem::Update() {
  const Time& time = scene().time();
  Simulate(settings.unscaledTime ? time.unscaledDeltaTime() : time.deltaTime());
}

}  // namespace sky

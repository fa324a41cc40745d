#pragma once
// Particle bursts: a ParticleSystem component that emits bursts of short-lived points (coin
// sparkles, dust, sparks) and simulates them every frame. It only simulates; the renderer reads
// particles() and draws them.
//
// Every random draw comes from scene().random(), the engine's one seeded generator, in a fixed
// order per particle, so with the same seed and frame times a run repeats exactly.
//
//   auto& sparks = object.AddComponent<ParticleSystem>(ParticleSystemDef{
//       .burstCount = 30, .speedMin = 2, .speedMax = 5, .spreadAngle = 60});
//   sparks.Play();

#include <span>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

struct ParticleColor {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const ParticleColor&) const = default;
};

enum class SimulationSpace {
  World,  // particles stay where they were emitted when the object moves
  Local,  // particles move with the object; positions are in its local frame
};

struct ParticleSystemDef {
  int burstCount = 20;                     // particles per Play()
  int maxParticles = 256;                  // emission beyond this many live particles is dropped
  float lifetimeMin = 1, lifetimeMax = 1;  // seconds, drawn per particle
  float speedMin = 1, speedMax = 3;        // units per second, drawn per particle
  // Centre of the emission cone, degrees counter-clockwise from the object's +x axis, and the
  // cone's full width: 360 emits in all directions, 0 along `direction` only.
  float direction = 90;
  float spreadAngle = 360;
  float emitRadius = 0;  // particles start spread uniformly over a disc of this radius
  float startSize = 0.2f, endSize = 0;  // units, linear over each particle's life
  ParticleColor startColor{};
  ParticleColor endColor{1, 1, 1, 0};
  Vec2 gravity{0, -9.81f};  // world acceleration, units per second squared
  SimulationSpace space = SimulationSpace::World;
  bool playOnStart = false;
  bool unscaledTime = false;  // simulate with real frame time (effects on a pause screen)
};

struct Particle {
  Vec2 position;  // world, or the object's local frame in local space
  Vec2 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0;       // current, from startSize to endSize
  ParticleColor color;  // current, from startColor to endColor
  float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.f; }
};

class ParticleSystem : public Behaviour {
 public:
  ParticleSystem() = default;
  explicit ParticleSystem(ParticleSystemDef def) : settings(def) {}

  // Read at each emission and each frame, so it may be changed between bursts.
  ParticleSystemDef settings;

  // Emits one burst of settings.burstCount particles.
  void Play() { Emit(settings.burstCount); }
  // Emits up to `count` particles now, as far as maxParticles allows; returns how many.
  int Emit(int count);
  // Removes every particle at once.
  void Stop() { particles_.clear(); }

  // True while any particle is alive.
  bool isPlaying() const { return !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Live particles in emission order, for drawing.
  std::span<const Particle> particles() const { return particles_; }
  // A particle's position in world space, whichever space the system simulates in.
  Vec2 WorldPosition(const Particle& p) const;

  // Ages, moves and retires particles by `dt` seconds; Update calls it with the frame time.
  void Simulate(float dt);

 protected:
  void Start() override;
  void Update() override;

 private:
  std::vector<Particle> particles_;
};

}  // namespace sky

#pragma once
// A beam between two posts, from this object to `target`: shown and solid while nothing on
// WhatIsGround lies between them, off while something does, and hidden (silently) while the
// character's magnet holds either post. collideWithPlayer and collideWithObjects say whom it
// stops: false lets the character, or the objects listed in IgnoreObjectLaserCollision, through.
//
// "LaserOn" sounds when a shown beam's collider comes back on; "LaserOff" once when a beam that
// was on at the end of the last frame goes off for a blockage, not again on every frame the
// blockage lasts (and not at all for a beam blocked from the level's start).

#include <vector>

#include "engine/audio/audio.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"

namespace sky {

class GrabController;

class RgLasers : public Behaviour {
 public:
  bool collideWithPlayer = true;
  bool collideWithObjects = true;
  Ref<GameObject> target;
  LayerMask WhatIsGround;
  std::vector<Ref<GameObject>> IgnoreObjectLaserCollision;
  Ref<EdgeCollider2D> edgeCollider;
  std::vector<Vec2> colliderPoints;  // copied from edgeCollider at creation; entries 0, 1 move
  Ref<GameObject> Player;
  Ref<GrabController> grabControllerScript;  // taken from Player at creation
  Ref<LineRenderer> lr;
  Ref<AudioSource> myAudioSource;

  // On: line shown and collider enabled.
  bool beamOn() const;

  void Awake() override;
  void Update() override;

 private:
  bool Ready();
  void ApplyIgnoreRules();
  bool onLastFrame_ = false;
};

// On a loose box: makes up to two beams of any kind (objects whose beam collider BeamEdgeOf
// finds) pass through this object's box collider.
class IgnoreLaserCollision : public Behaviour {
 public:
  Ref<GameObject> laserCollider;
  Ref<GameObject> _laserCollider;  // may be empty

  void Awake() override;
};

}  // namespace sky

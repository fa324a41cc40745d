#pragma once
// ConnectBox: a light beam from the box it sits on to a target box, drawn and solid. It connects
// once the straight segment between the boxes is free of ground and of other boxes; after that a
// box moving into the segment does not cut it (the beam runs on through that box), but ground
// does. While the magnet holds either end box the beam is hidden and not solid.
//
// The line is drawn on the box; the edge collider sits on an object of its own at the world origin
// (see beam_parts.h), since their points are world coordinates. The sound player plays "LaserOn"
// when a frame switches the collider on and "LaserOff" when a beam that was on is cut; a beam that
// stays cut stays silent.

#include <vector>

#include "engine/audio/audio.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"

namespace sky {

class GrabController;

class ConnectBox : public Behaviour {
 public:
  bool collideWithPlayer = true;   // false: the character's body passes through the beam
  bool collideWithObjects = true;  // false: the listed objects pass through the beam
  Ref<GameObject> target;          // the box at the far end
  LayerMask WhatIsGround;          // layers that cut the beam
  LayerMask WhatisBox;             // layers of boxes that keep a beam from connecting
  std::vector<Ref<GameObject>> IgnoreObjectLaserCollision;  // each with a BoxCollider2D
  Ref<EdgeCollider2D> edgeCollider;
  std::vector<Vec2> colliderPoints;
  Ref<GameObject> Player;
  Ref<GrabController> grabControllerScript;
  Ref<LineRenderer> lr;
  Ref<AudioSource> myAudioSource;  // the beam's own hum, on while its collider is
  bool isConnected = false;

  void Awake() override;
  void Update() override;

 private:
  void ApplyIgnoreRules();
  void LaserON(Vec3 p, Vec3 t);
  void LaserOFF();
  bool Crosses(Vec2 p, Vec2 t, LayerMask mask) const;

  // The collider was on when the last frame ended: only then is a cut heard.
  bool onLastFrame_ = false;
};

}  // namespace sky

#pragma once
// A laser switch: every frame it looks for a partner on laserSwitchLayer along eight fixed
// directions, in this order: right, up, down, left, up-right, down-right, down-left, up-left (up
// to kReach units along each). The first direction that finds one decides: with no ground
// (WhatIsGround) between, the beam is shown from the switch to LaserEnd and made solid from the
// switch to where the ray touched the partner (kPartnerGap short of it, so it never pushes the
// partner away); with ground between, nothing changes at all (the
// beam keeps its state and its old segment). When no direction finds a partner, a beam that is
// on goes off: line hidden and collider disabled.
//
// The collider is enabled only when the line goes from hidden to shown, so a switch the scene
// starts with its line hidden and its collider enabled keeps that collider until its first
// partner.

#include <array>
#include <vector>

#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"

namespace sky {

class LaserSwitch : public Behaviour {
 public:
  static constexpr float kReach = 1000;
  // How far short of the partner's surface the collider ends (twice the physics' skin).
  static constexpr float kPartnerGap = 0.02f;
  // The scan's order; only the first direction that hits counts.
  static constexpr std::array<Vec2, 8> kDirections{
      {{1, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}}};

  LayerMask laserSwitchLayer;
  LayerMask WhatIsGround;
  // Where the drawn beam ends. Unset: where the ray touched the partner, like the collider.
  Ref<GameObject> LaserEnd;
  Ref<LineRenderer> lr;
  Vec2 hitPoint{};
  Ref<EdgeCollider2D> edgeCollider;
  std::vector<Vec2> colliderPoints;  // copied from edgeCollider at creation; entries 0, 1 move

  bool beamOn() const { return lr && lr->enabled(); }
  // The direction that found the partner last (an index into kDirections), -1 before any.
  int chosenDirection() const { return chosen_; }

  void Awake() override;
  void Update() override;

 private:
  bool Ready();
  int chosen_ = -1;
};

}  // namespace sky

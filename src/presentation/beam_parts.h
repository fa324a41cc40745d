#pragma once
// What every kind of light beam is built from, whichever folder its behaviour lives in:
// - the drawn line on the beam's own object (its owner), in the kind's colour and pattern;
// - a two-point edge collider on an object of its own at the world origin, unrotated, unscaled
//   and top-level, so the world points a beam writes into its line fit its collider too. The
//   level builder makes that object (AddBeamParts); a designer never places it;
// - the ignore rules of beams that let the character or listed objects through, their ignore
//   list as Tiled fields, and the "LaserOn"/"LaserOff" sounds through the sound player.
//
//   BeamParts beam = AddBeamParts(emitter, BeamKind::Emitter, Layers::Laser, from, to);
//   laser.lr = beam.line;
//   laser.EdgeCollider = beam.collider;
//
// IgnoreLaserCollision, the tether beams and any later kind find a beam's collider from the
// beam's object through BeamEdgeOf.

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/tiled/level_classes.h"
#include "presentation/art/pieces.h"

namespace sky {

struct BeamParts {
  LineRenderer* line = nullptr;        // on the owner
  EdgeCollider2D* collider = nullptr;  // on "<owner name> beam", at the world origin
};

// The line (AddBeamArt) on `owner` and the collider on a new object on `colliderLayer`, both
// from `from` to `to` (world points, which must differ). The owner gets a BeamOwner naming the
// collider. A hidden owner's collider object starts inactive too.
BeamParts AddBeamParts(GameObject& owner, BeamKind kind, int colliderLayer, Vec2 from, Vec2 to);

// On a beam's owner: its edge collider, whose object it keeps in step with itself: inactive
// while the owner is, and destroyed with it, so a removed box leaves no solid beam behind.
class BeamOwner : public Behaviour {
 public:
  Ref<EdgeCollider2D> edge;
  BeamKind kind = BeamKind::Emitter;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// The edge collider of a beam's object: the one its BeamOwner names, else one on the object
// itself; null when the object is no beam.
EdgeCollider2D* BeamEdgeOf(const GameObject& beam);

// The beams that let the character or objects through: with collideWithPlayer false the edge
// ignores the character's polygon collider; with collideWithObjects false it ignores the box
// collider of each object listed, in order. An entry without a box collider, or a missing
// character, is skipped and reported once for `who`.
void ApplyBeamIgnoreRules(const Component& who, EdgeCollider2D& edge, bool collideWithPlayer,
                          const GameObject* player, bool collideWithObjects,
                          std::span<const Ref<GameObject>> ignored);

// A beam's ignore list in a map: object fields IgnoreObjectLaserCollision1 to
// IgnoreObjectLaserCollisionN (any may be empty), read back in that order without the gaps.
inline constexpr int kBeamIgnoreSlots = 4;
std::vector<FieldSpec> BeamIgnoreListFields();
std::vector<Ref<GameObject>> BeamIgnoreList(const LevelObject& o);

// The line test of a beam between two objects: whether the segment from `from` to `to` crosses
// a collider on `mask` other than those of the `ends` (null entries skipped) and of the bodies
// they ride on, which a line from centre to centre always meets.
bool SegmentBlocked(const Physics2D& physics, Vec2 from, Vec2 to, LayerMask mask,
                    std::initializer_list<const GameObject*> ends);

// Plays "LaserOn", "LaserOff" (or any name) through the scene's sound player, if it has one.
void PlayBeamSound(const Component& from, std::string_view name);

}  // namespace sky

/*
 * Builds a beam as a drawn line on its owner plus an edge collider on a separate object, and holds
 * the helpers that beams share. AddBeamParts creates both halves and leaves a BeamOwner on the
 * owner, which passes enabling, disabling and destruction on to the collider's object. BeamEdgeOf
 * goes back from the owner to that collider, and its result can be handed to ApplyBeamIgnoreRules.
 * SegmentBlocked and PlayBeamSound keep no state.
 */
#include "presentation/beam_parts.h"

#include <algorithm>
#include <string>

#include "engine/scene.h"
#include "presentation/audio_manager.h"

namespace sky {

BeamParts AddBeamParts(GameObject& owner, BeamKind kind, int colliderLayer, Vec2 from, Vec2 to) {
  BeamParts parts;
  parts.line = &AddBeamArt(owner, kind);
  parts.line->SetPosition(0, Vec3{from, 0});
  parts.line->SetPosition(1, Vec3{to, 0});
  // Top-level at the origin: a child would carry the owner's pose into the world points.
  GameObject& holder = owner.scene().CreateObject(owner.name + " beam");
  holder.layer = colliderLayer;
  // The BeamOwner that keeps the two in step is added only below, so the starting state is copied
  // by hand.
  if (!owner.activeInHierarchy()) holder.SetActive(false);
  parts.collider = &holder.AddComponent<EdgeCollider2D>(EdgeColliderDef{.points = {from, to}});
  auto& link = owner.AddComponent<BeamOwner>();
  link.edge = *parts.collider;
  link.kind = kind;
  return parts;
}

// The Ref may still lead to a collider whose object is already marked for destruction, so both are
// tested before it is switched.
void BeamOwner::OnEnable() {
  if (EdgeCollider2D* e = edge.Get(); e && !e->gameObject().destroyed())
    e->gameObject().SetActive(true);
}

void BeamOwner::OnDisable() {
  if (EdgeCollider2D* e = edge.Get(); e && !e->gameObject().destroyed())
    e->gameObject().SetActive(false);
}

// The holder is top-level, not a child, so it would outlive the owner without this.
void BeamOwner::OnDestroy() {
  if (EdgeCollider2D* e = edge.Get()) scene().Destroy(e->gameObject());
}

EdgeCollider2D* BeamEdgeOf(const GameObject& beam) {
  if (const BeamOwner* owner = beam.GetComponent<BeamOwner>())
    if (EdgeCollider2D* e = owner->edge.Get()) return e;
  return beam.GetComponent<EdgeCollider2D>();
}

// This only adds ignored pairs: a later call with both flags true does not make the edge collide
// with them again.
void ApplyBeamIgnoreRules(const Component& who, EdgeCollider2D& edge, bool collideWithPlayer,
                          const GameObject* player, bool collideWithObjects,
                          std::span<const Ref<GameObject>> ignored) {
  Physics2D& physics = who.scene().physics();
  if (!collideWithPlayer) {
    if (PolygonCollider2D* body = player ? player->GetComponent<PolygonCollider2D>() : nullptr)
      physics.IgnoreCollision(edge, *body);
    else
      ReportMissingOnce(
          who, "Player",
          "beam on '" + who.gameObject().name + "': no character body to let through");
  }
  if (collideWithObjects) return;
  for (const Ref<GameObject>& ref : ignored) {
    const GameObject* o = ref.Get();
    if (BoxCollider2D* box = o ? o->GetComponent<BoxCollider2D>() : nullptr) {
      physics.IgnoreCollision(edge, *box);
      continue;
    }
    ReportMissingOnce(who, "IgnoreObjectLaserCollision",
                      "beam on '" + who.gameObject().name + "': an object it lets through (" +
                          (o ? "'" + o->name + "'" : std::string("gone")) +
                          ") has no box collider");
  }
}

// The names count from 1 and must match those BeamIgnoreList reads; both loops share
// kBeamIgnoreSlots.
std::vector<FieldSpec> BeamIgnoreListFields() {
  std::vector<FieldSpec> fields;
  for (int i = 1; i <= kBeamIgnoreSlots; ++i)
    fields.push_back({.name = "IgnoreObjectLaserCollision" + std::to_string(i),
                      .type = TiledPropertyType::Object,
                      .defaultValue = TiledObjectRef{}});
  return fields;
}

// With slots 1 and 3 filled, the list holds two entries, at indices 0 and 1.
std::vector<Ref<GameObject>> BeamIgnoreList(const LevelObject& o) {
  std::vector<Ref<GameObject>> list;
  for (int i = 1; i <= kBeamIgnoreSlots; ++i)
    if (GameObject* g = o.Object("IgnoreObjectLaserCollision" + std::to_string(i)))
      list.emplace_back(g);
  return list;
}

bool SegmentBlocked(const Physics2D& physics, Vec2 from, Vec2 to, LayerMask mask,
                    std::initializer_list<const GameObject*> ends) {
  const Vec2 along = to - from;
  const float length = along.Length();
  // Also keeps the division by `length` below from running on zero; a line without length is never
  // blocked.
  if (!(length > 0) || mask == LayerMask::Nothing()) return false;
  auto isEnd = [&](const GameObject& o) {
    return std::find(ends.begin(), ends.end(), &o) != ends.end();
  };
  // All hits are needed: the nearest is often one of the ends, and stopping there would miss a
  // wall behind it.
  for (const RaycastHit2D& hit : physics.RaycastAll(from, along / length, length, mask)) {
    if (isEnd(hit.collider->gameObject())) continue;
    // An end's collider may sit on another object than its body, so the hit's body is compared as
    // well.
    if (const Rigidbody2D* body = hit.rigidbody(); body && isEnd(body->gameObject())) continue;
    return true;
  }
  return false;
}

void PlayBeamSound(const Component& from, std::string_view name) {
  if (Audio_Manager* sound = from.scene().FindObjectOfType<Audio_Manager>()) sound->Play_(name);
}

}  // namespace sky

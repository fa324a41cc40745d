/*
 * Works out the matrices drawables are painted with and maps sorting layers to names and back.
 * DrawPose finds the physics body that carries an object and shifts the object by the body's
 * interpolation; DrawContext::LocalToPixels puts the camera's view on top of that.
 */
#include "engine/render/drawable.h"

#include <cmath>

#include "engine/physics/rigidbody2d.h"

namespace sky {
namespace {

// Indexed by the layer's value, so the order must match SortingLayer.
constexpr std::string_view kLayerNames[] = {"Background", "Far",     "Mid", "Default",
                                            "Foreground", "Effects", "UI"};

// The shorter way round in degrees: 359 and 1 differ by 358, which gives 2.
float AngleGap(float a, float b) {
  const float d = std::fmod(std::abs(a - b), 360.f);
  return std::min(d, 360.f - d);
}

}  // namespace

std::string_view SortingLayerName(SortingLayer layer) {
  return kLayerNames[static_cast<int>(layer)];
}

std::optional<SortingLayer> SortingLayerFromName(std::string_view name) {
  for (SortingLayer layer : kSortingLayers)
    if (SortingLayerName(layer) == name) return layer;
  return std::nullopt;
}

const Transform* Drawable::cacheAnchor() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (t->gameObject().GetComponent<BackdropLayer>()) return t;
  return nullptr;
}

Affine2 MatrixBelow(const Transform& t, const Transform* anchor) {
  if (!anchor) return t.WorldMatrix();
  Affine2 m{};
  // Each parent's matrix goes on the left, since it applies after those below it; the anchor's own
  // is left out.
  for (const Transform* p = &t; p && p != anchor; p = p->parent()) m = p->LocalMatrix() * m;
  return m;
}

Affine2 DrawPose(const Transform& t, float alpha) {
  const Affine2 world = t.WorldMatrix();
  for (const Transform* a = &t; a; a = a->parent()) {
    const Rigidbody2D* rb = a->gameObject().GetComponent<Rigidbody2D>();
    if (!rb) continue;
    // The nearest body at or above the object decides; bodies further up are not looked at.
    if (!rb->isLive() || !rb->simulated() || rb->bodyType() != BodyType::Dynamic) return world;
    const Vec2 last = rb->InterpolatedPosition(1);
    const float lastAngle = rb->InterpolatedRotation(1);
    // Code placed the object after the last step: the blend would pull it back, so draw it where
    // it now is.
    if ((a->position().xy() - last).SqrLength() > 1e-6f ||
        AngleGap(a->rotation(), lastAngle) > 1e-3f)
      return world;
    const Affine2 drawn =
        Affine2::FromTRS(rb->InterpolatedPosition(alpha), rb->InterpolatedRotation(alpha), {1, 1});
    // Replaces the body's last pose by its blended one and keeps the object's offset and scale:
    // with the body at x = 10 drawn at 9.5, a child at 12 is drawn at 11.5.
    return drawn * Affine2::FromTRS(last, lastAngle, {1, 1}).Inverse() * world;
  }
  return world;
}

Affine2 DrawContext::LocalToPixels(const Transform& t) const {
  return view * DrawPose(t, alpha);
}

}  // namespace sky

/*
 * Turns anchors, pivots and local scales into rectangles, first in canvas reference pixels and
 * then in screen pixels. A RectTransform climbs its parents to the nearest canvas, then works back
 * down from that canvas's reference rectangle, one Child step per object. The canvas maps the
 * result to the screen with one uniform scale and a centring offset. No result is stored here, so
 * a query sees the current fields but resolves the whole chain again.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene.h"

namespace sky {

namespace {

Vec2 Mul(Vec2 a, Vec2 b) {
  return {a.x * b.x, a.y * b.y};
}

// The rectangle spanned by two opposite corners in any order (negative scales flip them).
UiRect Span(Vec2 a, Vec2 b) {
  return UiRect::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                            {std::max(a.x, b.x), std::max(a.y, b.y)});
}

constexpr UiRect kDefaultReference{0, 0, 1920, 1080};

}  // namespace

// ---- Canvas ----

UiRect Canvas::ScreenViewport() const {
  if (viewport) return *viewport;
  if (assignedViewport_) return *assignedViewport_;
  const Vec2 screen = scene().input().screenSize();
  return {0, 0, screen.x, screen.y};
}

// The smaller ratio wins so that both sides fit: 1920x1080 in a 1280x1024 viewport gives
// min(0.667, 0.948) = 0.667. A reference side of zero or less gives 1 instead of a division by
// zero.
float Canvas::ScaleFactor() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const UiRect vp = ScreenViewport();
  return std::min(vp.width / referenceResolution.x, vp.height / referenceResolution.y);
}

// The unused space is split evenly: 1280x720 in a 1280x1024 viewport starts 152 pixels up.
UiRect Canvas::ScreenRect() const {
  const UiRect vp = ScreenViewport();
  const Vec2 size = referenceResolution * ScaleFactor();
  return {vp.x + (vp.width - size.x) * 0.5f, vp.y + (vp.height - size.y) * 0.5f, size.x, size.y};
}

Vec2 Canvas::ReferenceToScreen(Vec2 reference) const {
  return ScreenRect().min() + reference * ScaleFactor();
}

// A scale of zero, as in an empty viewport, has no inverse, so the origin comes back.
Vec2 Canvas::ScreenToReference(Vec2 screen) const {
  const float s = ScaleFactor();
  return s > 0 ? (screen - ScreenRect().min()) / s : Vec2{};
}

// ---- RectTransform ----

RectTransform::Layout RectTransform::Layout::Root(const UiRect& referenceRect) {
  return {referenceRect, referenceRect, {1, 1}, {}};
}

RectTransform::Layout RectTransform::Layout::Child(const RectTransform& c) const {
  const Vec2 anchorLo = layout.min() + Mul(layout.size(), c.anchorMin);
  const Vec2 anchorHi = layout.min() + Mul(layout.size(), c.anchorMax);
  // Added to the anchor box, so stretched anchors on a 1000-wide parent with sizeDelta -40 give
  // 960.
  const Vec2 size = anchorHi - anchorLo + c.sizeDelta;
  const Vec2 pivotPoint = anchorLo + Mul(anchorHi - anchorLo, c.pivot) + c.anchoredPosition;
  const Vec2 lo = pivotPoint - Mul(size, c.pivot);

  // The object's own scale acts about its pivot: M(p) = p * s + pivot * (1 - s). The displayed
  // rectangle is frame(M(rect)); the children's frame is frame after M.
  const Vec3 s3 = c.transform().localScale();
  const Vec2 s{s3.x, s3.y};
  // Keeps the pivot still: with pivot 100 and scale 2 the offset is -100, so 100 stays at 100 and
  // 150 goes to 200.
  const Vec2 mOffset = Mul(pivotPoint, Vec2{1 - s.x, 1 - s.y});
  Layout out;
  out.layout = {lo.x, lo.y, size.x, size.y};
  out.childScale = Mul(s, childScale);
  // The object's own scaling runs before the parent's mapping, so its offset is multiplied by the
  // parent's scale too.
  out.childOffset = Mul(mOffset, childScale) + childOffset;
  const auto toReference = [&](Vec2 p) { return Mul(p, out.childScale) + out.childOffset; };
  out.reference = Span(toReference(lo), toReference(lo + size));
  return out;
}

RectTransform::Layout RectTransform::Resolve() const {
  std::vector<const RectTransform*> chain;  // self first, up to (not including) the canvas
  const Canvas* root = nullptr;
  // Starts at the object itself, so one that carries the canvas resolves to the whole reference
  // rectangle. Objects without a RectTransform are skipped, along with their scale.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    if (const Canvas* c = o.GetComponent<Canvas>()) {
      root = c;
      break;
    }
    if (const RectTransform* rt = o.GetComponent<RectTransform>()) chain.push_back(rt);
  }
  Layout l = Layout::Root(root ? root->ReferenceRect() : kDefaultReference);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) l = l.Child(**it);
  return l;
}

Canvas* RectTransform::canvas() const {
  return GetComponentInParent<Canvas>();
}

UiRect RectTransform::ReferenceRect() const {
  return Resolve().reference;
}

UiRect RectTransform::ScreenRect() const {
  const UiRect r = ReferenceRect();
  const Canvas* c = canvas();
  if (!c) return r;
  return Span(c->ReferenceToScreen(r.min()), c->ReferenceToScreen(r.max()));
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
  const UiRect r = ScreenRect();
  return {Vec2{r.x, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height},
          Vec2{r.x + r.width, r.y}};
}

// Signs are dropped: a canvas factor of 0.5 with scales 2 and -3 gives 1.
float RectTransform::ScreenScale() const {
  const Layout l = Resolve();
  const Canvas* c = canvas();
  const float local = std::min(std::abs(l.childScale.x), std::abs(l.childScale.y));
  return (c ? c->ScaleFactor() : 1.f) * local;
}

}  // namespace sky

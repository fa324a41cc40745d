#pragma once
// Drawable: the base of every component a camera draws (shapes, lines, particles, the UI canvas),
// and the DrawContext it draws with. Part of the render module; render.h is the overview.

#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/painter.h"
#include "engine/render/render_types.h"

namespace sky {

class Camera;
class TextDraw;

// What a drawable gets while a camera draws it.
struct DrawContext {
  Painter& painter;
  TextDraw& text;
  const Camera* camera = nullptr;
  Affine2 view{};           // world units -> pixels of the current target (y down)
  float pixelsPerUnit = 1;  // the view's scale
  float alpha = 1;          // share of the physics step passed, for interpolated poses
  bool glowPass = false;    // drawing into the post-processing glow buffer

  // Local space of `t` at its drawn pose -> target pixels.
  Affine2 LocalToPixels(const Transform& t) const;
  Vec2 WorldToPixel(Vec2 world) const { return view.Apply(world); }
};

class Drawable : public Component {
 public:
  virtual SortingLayer sortingLayer() const = 0;
  virtual int sortingOrder() const = 0;
  // Hidden drawables are skipped without being disabled (their component stays live).
  virtual bool visible() const { return true; }
  // Drawn a second time into a camera's glow buffer when its post-processing is on.
  virtual bool glows() const { return false; }
  // World-space box of the drawable's geometry (outlines inside it, glows beyond it not), at
  // the object's real (not interpolated) pose: a scrolling background's width is this width.
  virtual Bounds bounds() const = 0;
  // World-space box of everything drawn, glows included. Cameras skip drawables whose box misses
  // their view; drawables that paint in screen space (the UI canvas) return Bounds::Everything().
  virtual Bounds drawnBounds() const { return bounds(); }
  // Adds this drawable's picture. Called only while live, visible and not culled.
  virtual void Draw(DrawContext& ctx) const = 0;
  // Backdrop art a camera may keep painted in a picture of its own: a fingerprint of everything
  // its picture depends on but the view (0: drawn afresh every frame). The drawables a camera
  // draws first, as long as each has one, are painted into that picture and drawn again only
  // where one of them changes.
  virtual uint64_t cacheFingerprint() const { return 0; }
  // The backdrop layer (BackdropLayer) this drawable belongs to: the nearest such object at or
  // above it, or null for none (a backdrop that moves with the world).
  const Transform* cacheAnchor() const;
};

// Marks an object as one layer of a backdrop that moves against the others (a parallax layer, a
// drifting strip): a camera keeps the backdrop art on it and below it in a picture of its own,
// which follows the object by scrolling instead of being painted again. Art below a layer must
// move with it (its fingerprint is taken relative to the layer), and a layer only slides: turning
// or scaling it paints its picture anew.
class BackdropLayer : public Component {
 public:
  // The layer looks the same moved by this many world units along x (a tile with its copies
  // beside it): leapfrogging by it keeps the picture. 0: no such width.
  float period = 0;
};

// The matrix of `t` relative to `anchor` (an ancestor, or null for the world), built from the
// local matrices between them, so it stays bit for bit the same while the anchor moves.
Affine2 MatrixBelow(const Transform& t, const Transform* anchor);

// The world matrix an object is drawn with. Game code always sees real poses; drawing blends a
// dynamic body's last two physics poses by `alpha` (Time::interpolationAlpha()), and everything
// parented under that body moves with it. Objects without a dynamic body draw at their pose.
Affine2 DrawPose(const Transform& t, float alpha);

}  // namespace sky

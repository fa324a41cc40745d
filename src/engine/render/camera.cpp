/*
 * Converts between world units and pixels for an orthographic 2D camera and hands the camera to a
 * renderer. The conversions rest on pixelRect, the camera's share of the picture in whole pixels,
 * and on pixelsPerUnit, the scale that the share's height gives. Screen points count y upward,
 * while ViewMatrix flips y for targets whose rows run down.
 */
#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/scene.h"

namespace sky {
namespace {

struct Pose {
  Vec2 position;
  float rotation;
};

Pose RealPose(const Transform& t) {
  return {t.position().xy(), t.rotation()};
}

}  // namespace

// A live camera tagged MainCamera wins; otherwise the first live one found is returned, or null
// when none is live.
Camera* Camera::main(const Scene& scene) {
  Camera* first = nullptr;
  for (Camera* c : scene.FindObjectsOfType<Camera>()) {
    if (!c->isLive()) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

Vec2 Camera::screenSize() const {
  return scene().input().screenSize();
}

Rect Camera::pixelRect(Vec2 size) const {
  const Rect& r = settings.rect;
  const float x0 = std::clamp(r.x, 0.f, 1.f), y0 = std::clamp(r.y, 0.f, 1.f);
  const float x1 = std::clamp(r.x + r.width, 0.f, 1.f), y1 = std::clamp(r.y + r.height, 0.f, 1.f);
  // Edges are rounded rather than widths, so cameras sharing an edge leave no gap: on 101 pixels,
  // two halves meet at 50.5, rounded to 51, and get 51 and 50 pixels.
  const float left = std::round(x0 * size.x), right = std::round(x1 * size.x);
  const float bottom = std::round(y0 * size.y), top = std::round(y1 * size.y);
  return {left, bottom, std::max(right - left, 0.f), std::max(top - bottom, 0.f)};
}

float Camera::aspect(Vec2 size) const {
  const Rect p = pixelRect(size);
  return p.height > 0 ? p.width / p.height : 1.f;
}

float Camera::pixelsPerUnit(Vec2 size) const {
  return pixelRect(size).height / (2 * std::max(settings.orthographicSize, 1e-4f));
}

Vec2 Camera::WorldToScreenPoint(Vec2 world, Vec2 size) const {
  const Pose pose = RealPose(transform());
  return pixelRect(size).center() +
         Rotate(world - pose.position, -pose.rotation) * pixelsPerUnit(size);
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen, Vec2 size) const {
  const Pose pose = RealPose(transform());
  const float ppu = pixelsPerUnit(size);
  // A rect without height has no scale to divide by, so any screen point maps to the camera's
  // position.
  if (ppu <= 0) return pose.position;
  return pose.position + Rotate((screen - pixelRect(size).center()) / ppu, pose.rotation);
}

Bounds Camera::ViewBounds(Vec2 size) const {
  const Rect p = pixelRect(size);
  // A rotated view is a tilted rectangle, so two opposite corners would not give its full extent.
  const Vec2 corners[4] = {ScreenToWorldPoint(p.min(), size), ScreenToWorldPoint(p.max(), size),
                           ScreenToWorldPoint({p.x, p.y + p.height}, size),
                           ScreenToWorldPoint({p.x + p.width, p.y}, size)};
  return Bounds::Of(corners);
}

Affine2 Camera::ViewMatrix(Vec2 targetSize, Vec2 position, float rotation) const {
  const Rect p = pixelRect(targetSize);
  const float ppu = pixelsPerUnit(targetSize);
  const Vec2 center{p.x + p.width * 0.5f, targetSize.y - (p.y + p.height * 0.5f)};
  const Affine2 toPixels{ppu, 0, 0, -ppu, center.x, center.y};
  const Affine2 unrotate = Affine2::FromTRS({0, 0}, -rotation, {1, 1});
  const Affine2 untranslate{1, 0, 0, 1, -position.x, -position.y};
  // Applied right to left: move the camera to the origin, undo its turn, then scale and flip. With
  // size 5 on a full 600 pixel high target, a point 5 units above the camera lands at y = 300 - 5
  // * 60 = 0.
  return toPixels * unrotate * untranslate;
}

void Camera::Render(Renderer& renderer) {
  renderer.DrawCamera(*this);
}

void Camera::Render() {
  if (std::shared_ptr<Renderer*> r = lastRenderer_.lock()) (*r)->DrawCamera(*this);
}

}  // namespace sky

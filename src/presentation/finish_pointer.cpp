/*
 * Shows a marker near the canvas edge that points to the finish while the finish is out of view.
 * AddFinishPointer builds the marker with its arrow and caption and links them to the component.
 * Place converts the finish's world position to canvas units, lets PlaceFor decide on visibility,
 * direction and position, and then moves the marker and redraws the arrow with ArrowToward.
 */
#include "presentation/finish_pointer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "presentation/hud_widgets.h"

namespace sky {
namespace {

// PlaceFor measures in these units, so the HUD canvas must use the same reference size.
constexpr Vec2 kCanvas{1920, 1080};
constexpr float kBobPixels = 10;  // the marker nudges toward the finish and back
constexpr float kBobPerSecond = 1.2f;

}  // namespace

FinishPointer::Placement FinishPointer::PlaceFor(Vec2 finish) {
  Placement p;
  p.inView = finish.x >= kInViewMargin && finish.x <= kCanvas.x - kInViewMargin &&
             finish.y >= kInViewMargin && finish.y <= kCanvas.y - kInViewMargin;
  const Vec2 centre = kCanvas * 0.5f;
  const Vec2 dir = (finish - centre).Normalized();
  // A finish exactly at the centre gives no direction to walk in, so the other fields keep their
  // defaults.
  if (dir == Vec2{}) return p;
  p.direction = dir;
  // Walk from the middle of the canvas toward the finish until the band's edge.
  float reach = std::numeric_limits<float>::max();
  // Each line gives the distance along `dir` to one edge, and the smallest is the edge met first.
  // With edges 800 to the right and 400 up, direction (0.8, 0.6) gives 1000 and about 667, so the
  // walk stops at 667. Zero components are skipped, which avoids dividing by zero.
  if (dir.x > 0) reach = std::min(reach, (kBandMax.x - centre.x) / dir.x);
  if (dir.x < 0) reach = std::min(reach, (kBandMin.x - centre.x) / dir.x);
  if (dir.y > 0) reach = std::min(reach, (kBandMax.y - centre.y) / dir.y);
  if (dir.y < 0) reach = std::min(reach, (kBandMin.y - centre.y) / dir.y);
  p.centre = centre + dir * reach;
  return p;
}

std::vector<Vec2> FinishPointer::ArrowToward(Vec2 direction) {
  const Vec2 c{0.5f, 0.5f};
  // A zero direction falls back to pointing right, since otherwise all four points would fall
  // together.
  const Vec2 d = direction.Normalized() == Vec2{} ? Vec2{1, 0} : direction.Normalized();
  const Vec2 side{-d.y, d.x};
  // Tip, tail, notch, tail, in a unit square: direction (1, 0) gives (0.92, 0.5), (0.2, 0.88),
  // (0.38, 0.5) and (0.2, 0.12).
  return {c + d * 0.42f, c - d * 0.3f + side * 0.38f, c - d * 0.12f, c - d * 0.3f - side * 0.38f};
}

void FinishPointer::Place() {
  const GameObject* finish = target.Get();
  const Camera* cam = camera.Get();
  GameObject* shown = marker.Get();
  RectTransform* rect = shown ? shown->GetComponent<RectTransform>() : nullptr;
  const Canvas* canvas = rect ? rect->canvas() : nullptr;
  if (!finish || !cam || !canvas) return;
  const Vec2 screen = cam->WorldToScreenPoint(finish->transform().position().xy());
  const Placement p = PlaceFor(canvas->ScreenToReference(screen));
  pointing_ = !p.inView;
  // Switched only on a change, not every time the marker is placed.
  if (shown->activeSelf() != pointing_) shown->SetActive(pointing_);
  if (!pointing_) return;
  // One full swing takes 1 / 1.2, about 0.83 s, and moves the marker up to 10 units either way
  // along its direction.
  const float bob = kBobPixels * std::sin(scene().time().time() * kBobPerSecond * 6.2831853f);
  rect->anchoredPosition = p.centre + p.direction * bob;
  if (Image* a = arrow.Get()) a->polygon = ArrowToward(p.direction);
}

FinishPointer& AddFinishPointer(Scene& scene, Transform* hud, Camera* camera, GameObject& finish) {
  GameObject& holder = CreateUiObject(scene, "FinishPointer", hud, RectDef::Fill());
  constexpr float kSize = 110;
  // Anchored to the canvas corner at (0, 0), so Place can write PlaceFor's coordinates straight
  // into anchoredPosition.
  GameObject& marker = CreateUiObject(scene, "FinishMarker", &holder.transform(),
                                      RectDef{.anchorMin = {0, 0},
                                              .anchorMax = {0, 0},
                                              .pivot = {0.5f, 0.5f},
                                              .sizeDelta = {kSize, kSize}});
  marker.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel.WithAlpha(0.7f),
                                      .look = ImageLook::Circle,
                                      .outlineWidth = 5,
                                      .outlineColor = UiPalette::kAccent,
                                      .raycastTarget = false});
  GameObject& glyph =
      CreateUiObject(scene, "Arrow", &marker.transform(), RectDef::Fill(kSize * 0.14f));
  // The component sits on the holder, not on the marker, so hiding the marker does not switch off
  // the pointer itself.
  auto& pointer = holder.AddComponent<FinishPointer>();
  pointer.arrow = glyph.AddComponent<Image>(ImageDef{.color = UiPalette::kAccent,
                                                     .look = ImageLook::Polygon,
                                                     .polygon = FinishPointer::ArrowToward({1, 0}),
                                                     .raycastTarget = false});
  // Its top edge hangs 4 units below the marker, and as a child it moves and hides with it.
  GameObject& caption = CreateUiObject(scene, "Caption", &marker.transform(),
                                       RectDef{.anchorMin = {0.5f, 0},
                                               .anchorMax = {0.5f, 0},
                                               .pivot = {0.5f, 1},
                                               .sizeDelta = {220, 44},
                                               .anchoredPosition = {0, -4}});
  caption.AddComponent<Text>(
      TextDef{.text = "Finish", .fontSize = 32, .color = UiPalette::kAccent, .bold = true});
  pointer.target = finish;
  pointer.camera = camera;
  pointer.marker = marker;
  PlaceUnderMenus(holder);
  // Stays hidden until Place first finds the finish out of view.
  marker.SetActive(false);
  return pointer;
}

}  // namespace sky

#pragma once
// Layout: the Canvas (a reference-resolution surface fitted into a screen rectangle) and the
// RectTransform of every UI object. ui.h is the overview.

#include <array>
#include <optional>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/ui_types.h"

namespace sky {

// ---- Canvas ----------------------------------------------------------------------------------

struct CanvasDef {
  Vec2 referenceResolution{1920, 1080};
  int sortOrder = 0;  // canvases draw in ascending order (ties: creation order)
  // A screen rectangle of this canvas's own; unset follows the UiSystem viewport, or the whole
  // screen when there is none.
  std::optional<UiRect> viewport{};
};

// The root of a UI tree, on a top-level object. Its children lay out in reference pixels (origin
// bottom-left); the whole reference rectangle is scaled uniformly to fit the viewport and centred
// in it, so a 16:9 reference in a 16:9 viewport fills it exactly.
class Canvas : public Component {
 public:
  explicit Canvas(CanvasDef def = {})
      : referenceResolution(def.referenceResolution),
        sortOrder(def.sortOrder),
        viewport(def.viewport) {}

  Vec2 referenceResolution{1920, 1080};
  int sortOrder = 0;
  std::optional<UiRect> viewport;

  // The screen rectangle in use: `viewport`, else the one the UiSystem assigned, else the whole
  // screen (Input::screenSize()).
  UiRect ScreenViewport() const;
  // Screen pixels per reference pixel.
  float ScaleFactor() const;
  // The reference rectangle's place on the screen (inside the viewport, centred).
  UiRect ScreenRect() const;
  Vec2 ReferenceToScreen(Vec2 reference) const;
  Vec2 ScreenToReference(Vec2 screen) const;
  UiRect ReferenceRect() const { return {0, 0, referenceResolution.x, referenceResolution.y}; }

 private:
  friend class UiSystem;
  std::optional<UiRect> assignedViewport_;
};

// ---- RectTransform ---------------------------------------------------------------------------

struct RectDef {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition{};

  // A fixed-size box whose anchor and pivot are the same point of the parent and of the box:
  // Place({1, 1}, {-40, -40}, {160, 160}) sits 40 px in from the parent's top-right corner.
  static constexpr RectDef Place(Vec2 anchor, Vec2 offset, Vec2 size) {
    return {anchor, anchor, anchor, size, offset};
  }
  // Fills the parent, inset by `inset` reference pixels on every side.
  static constexpr RectDef Fill(float inset = 0) {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * inset, -2 * inset}, {}};
  }
};

// Where a UI object sits, relative to its parent's rectangle (the nearest ancestor with a
// RectTransform, or the canvas's reference rectangle). The meaning of the fields:
//   anchor box   = parent.min + parent.size * anchorMin  ..  parent.min + parent.size * anchorMax
//   size         = anchor box size + sizeDelta           (point anchors: sizeDelta is the size)
//   pivot point  = anchor box min + anchor box size * pivot + anchoredPosition
//   rect         = the box of `size` placed so that its own `pivot` lies on the pivot point
// The object's Transform supplies the hierarchy, the sibling order (draw order, reverse hit
// order) and a local scale (x, y) that scales the object and its children about its pivot; the
// Transform's position and rotation are not used by the UI.
class RectTransform : public Component {
 public:
  explicit RectTransform(RectDef def = {})
      : anchorMin(def.anchorMin),
        anchorMax(def.anchorMax),
        pivot(def.pivot),
        sizeDelta(def.sizeDelta),
        anchoredPosition(def.anchoredPosition) {}

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition{};

  // The canvas above (or on) this object; null outside any canvas.
  Canvas* canvas() const;
  // Canvas reference pixels, scales included. Outside a canvas the parent chain ends at a
  // 1920x1080 reference rectangle.
  UiRect ReferenceRect() const;
  // Screen pixels (bottom-left origin).
  UiRect ScreenRect() const;
  // The four screen-pixel corners: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec2, 4> ScreenCorners() const;
  // Screen pixels per reference pixel of this object's own content (canvas and local scales;
  // the smaller of x and y for uneven scales).
  float ScreenScale() const;

  // An object's place as the toolkit's traversals carry it down the tree, so that a walk
  // resolves each object once instead of walking up from every object.
  struct Layout {
    UiRect layout;          // unscaled, in the frame the parent's children lay out in
    UiRect reference;       // as displayed, in canvas reference pixels (scales applied)
    Vec2 childScale{1, 1};  // the frame this object's children lay out in -> reference pixels:
    Vec2 childOffset{};     // p * childScale + childOffset

    // The layout of `child`, one of this object's children.
    Layout Child(const RectTransform& child) const;
    // The layout of the canvas itself: its reference rectangle, unscaled.
    static Layout Root(const UiRect& referenceRect);
  };
  Layout Resolve() const;
};

}  // namespace sky

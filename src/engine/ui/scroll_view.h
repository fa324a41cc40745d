#pragma once
// ScrollView: a viewport (its own rectangle) over a content rectangle that a finger drags, with
// inertia, held inside the content's bounds. ui.h is the overview.

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace sky {

struct ScrollViewDef {
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  // Share of the speed left after one second of coasting.
  float decelerationRate = 0.135f;
};

// The objects below a scroll view are drawn and touched only inside its rectangle; the ones
// wholly outside are skipped. The content (usually a child, taller or wider than the viewport)
// moves by its anchoredPosition; keep it unscaled relative to the scroll view.
//
// Bounds: along a scrolled axis, content larger than the viewport never shows a gap at either
// end; content smaller than the viewport stays at its top (vertical) or left (horizontal) edge.
// A drag that reaches a bound stops there, and so does coasting.
class ScrollView : public UiComponent {
 public:
  explicit ScrollView(ScrollViewDef def = {})
      : horizontal(def.horizontal),
        vertical(def.vertical),
        inertia(def.inertia),
        decelerationRate(def.decelerationRate) {}

  Ref<RectTransform> content;
  bool horizontal;
  bool vertical;
  bool inertia;
  float decelerationRate;

  bool dragging() const { return finger_ >= 0; }
  Vec2 velocity() const { return velocity_; }  // reference pixels per second
  void StopMovement() { velocity_ = {}; }
  // Moves the content inside its bounds now (after building or resizing it).
  void ClampContent();
  // Moves the content by `delta` reference pixels along the scrolled axes, held inside its
  // bounds, and stops any coasting (the mouse wheel; a focused entry brought into view).
  void ScrollBy(Vec2 delta) {
    StopMovement();
    MoveContent(delta);
  }

  // ---- Hit-test ----
  // The whole viewport takes drags, also between entries.
  bool IsRaycastTarget() const override { return true; }

  // ---- Behaviour ----
  bool HandlesPointer() const override { return true; }
  bool DragsPointer() const override { return true; }
  bool OnPointerDown(const PointerEvent& e) override;
  void OnPointerMove(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerCancel() override;
  void OnUiFrame(float unscaledDt) override;

 protected:
  void OnLiveChanged(bool live) override;

 private:
  // The move that puts the content back inside its bounds, in reference pixels.
  Vec2 BoundsOffset() const;
  // Moves the content by `delta` reference pixels along the scrolled axes and clamps it; an axis
  // that hits a bound loses its speed.
  void MoveContent(Vec2 delta);
  void DragTo(Vec2 screen);

  int finger_ = -1;
  Vec2 dragStartPointer_{};  // reference pixels
  Vec2 dragStartContent_{};  // content anchoredPosition
  Vec2 lastContent_{};       // content position at the last frame, for the speed
  Vec2 velocity_{};
};

}  // namespace sky

#pragma once
// Joystick: an on-screen stick, a background circle with a handle that a finger drags. ui.h is
// the overview.

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/ui_types.h"
#include "engine/ui/widgets.h"

namespace sky {

struct JoystickDef {
  // Below this magnitude the axes read 0. The game applies its own thresholds, so 0 by default.
  float deadZone = 0;
  // How far the handle travels, as a share of the background's radius; the axes reach 1 there.
  float handleRange = 1;
  // The handle's radius as a share of the background's radius.
  float handleSize = 0.45f;
  UiColor backgroundColor = UiPalette::kControl.WithAlpha(0.55f);
  UiColor ringColor = UiPalette::kPanelRim;
  UiColor handleColor = UiPalette::kAccent;
};

// The background is the largest circle centred in the object's rectangle; a finger that goes down
// anywhere on the rectangle takes the stick and keeps it until it lifts, wherever it moves. The
// axes are the finger's offset from the centre over the travel radius, with the magnitude clamped
// to 1; they go back to 0 when the finger lifts or the stick is hidden. A second finger does not
// take a stick that is held.
class Joystick : public UiComponent {
 public:
  explicit Joystick(JoystickDef def = {})
      : deadZone(def.deadZone),
        handleRange(def.handleRange),
        handleSize(def.handleSize),
        backgroundColor(def.backgroundColor),
        ringColor(def.ringColor),
        handleColor(def.handleColor) {}

  float deadZone;
  float handleRange;
  float handleSize;
  UiColor backgroundColor;
  UiColor ringColor;
  UiColor handleColor;

  // -1..1, right and up positive.
  float Horizontal() const { return Direction().x; }
  float Vertical() const { return Direction().y; }
  // A finger on the stick wins; without one, a held keyboard or gamepad direction shows.
  Vec2 Direction() const { return finger_ >= 0 ? input_ : external_; }
  bool isHeld() const { return finger_ >= 0; }
  // Keyboard and gamepad steer through the stick as a finger would (each axis clamped to -1..1).
  void SetExternalInput(Vec2 axes);

  // ---- Layout ----
  // The background circle in screen pixels.
  Vec2 ScreenCenter() const;
  float ScreenRadius() const;

  // ---- Hit-test ----
  bool IsRaycastTarget() const override { return true; }

  // ---- Behaviour ----
  bool HandlesPointer() const override { return true; }
  bool DragsPointer() const override { return true; }
  bool OnPointerDown(const PointerEvent& e) override;
  void OnPointerMove(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerCancel() override;

  // ---- Draw ----
  void Draw(const UiDrawContext& ctx) override;

 protected:
  void OnLiveChanged(bool live) override;

 private:
  void Follow(Vec2 screen);
  void Release();

  int finger_ = -1;
  Vec2 input_{};
  Vec2 external_{};
};

}  // namespace sky

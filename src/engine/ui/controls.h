#pragma once
// Controls: Selectable (the pressable base with state tints), Button, Toggle and ToggleGroup,
// Slider, and PointerEvents (press start and end on any control). ui.h is the overview.

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/ui_types.h"
#include "engine/ui/widgets.h"

namespace sky {

// Colours a control multiplies into its picture, by state.
struct ColorBlock {
  UiColor normal = UiColor::White();
  UiColor highlighted{0.96f, 0.96f, 0.96f, 1};
  UiColor pressed{0.78f, 0.78f, 0.78f, 1};
  UiColor disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

enum class SelectionState {
  Normal,
  Highlighted,  // the mouse pointer rests on it (no finger down)
  Pressed,      // held by a finger that is over it
  Disabled,     // not interactable
};

// ---- Selectable ------------------------------------------------------------------------------

// A control that a finger presses: one finger at a time; a press that began on it and is released
// over it is a click. Tints its picture (targetGraphic, or the Image on its object) by state.
class Selectable : public UiComponent {
 public:
  bool interactable = true;
  ColorBlock colors;
  Ref<Image> targetGraphic;  // null: the Image on this object

  SelectionState state() const;
  bool isHeld() const { return finger_ >= 0; }  // a finger went down on it and is still down
  // The state colour, for controls that draw themselves.
  UiColor StateTint() const;
  // Applies the state colour to the target picture. The UiSystem does it every frame.
  void RefreshTint();

  // ---- Hit-test ----
  bool IsRaycastTarget() const override { return true; }

  // ---- Behaviour ----
  bool HandlesPointer() const override { return true; }
  bool IsInteractable() const override { return interactable; }
  bool OnPointerDown(const PointerEvent& e) override;
  void OnPointerMove(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerCancel() override;

 protected:
  // A press that began on the control ended over it.
  virtual void OnClicked() {}
  void OnLiveChanged(bool live) override;

 private:
  friend class UiSystem;
  int finger_ = -1;
  bool over_ = false;
  bool hovered_ = false;
};

// ---- Button ----------------------------------------------------------------------------------

class Button : public Selectable {
 public:
  UiEvent<> onClick;

  // Fires onClick now, as a finished press would (input scripts' `click NAME`).
  void Click() { onClick.Invoke(); }

 protected:
  void OnClicked() override { Click(); }
};

// ---- Toggle ----------------------------------------------------------------------------------

class Toggle;

// Keeps at most one of its toggles on; with allowSwitchOff false, exactly one once any is on:
// turning one on turns the others off, and the one that is on cannot be turned off.
class ToggleGroup : public Component {
 public:
  explicit ToggleGroup(bool allowSwitchOff = false) : allowSwitchOff(allowSwitchOff) {}
  bool allowSwitchOff;

  bool AnyTogglesOn() const;
  Toggle* ActiveToggle() const;  // the one that is on, or null
  std::vector<Toggle*> toggles() const;

 private:
  friend class Toggle;
  void Register(Toggle& t);
  void Unregister(Toggle& t);
  bool AnyOtherOn(const Toggle& t) const;
  void TurnOthersOff(const Toggle& t, bool notify);
  std::vector<Ref<Toggle>> toggles_;
};

// An on/off control. A click flips it. Value-change listeners hear every change, whether a
// finger or code made it, and only real changes.
class Toggle : public Selectable {
 public:
  explicit Toggle(bool isOn = false) : isOn_(isOn) {}

  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  // Flips it as a click does (input scripts' `click NAME`).
  void Click() { SetIsOn(!isOn_); }

  // The check mark: enabled (drawn) only while the toggle is on.
  void SetGraphic(Image* graphic);
  Image* graphic() const { return graphic_.Get(); }

  // Joins a group (null leaves it). Joining while on turns the group's other toggles off,
  // without notifying them.
  void SetGroup(ToggleGroup* group);
  ToggleGroup* group() const { return group_.Get(); }

 protected:
  void OnClicked() override { Click(); }
  void OnRemove() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void RefreshGraphic();

  bool isOn_ = false;
  Ref<Image> graphic_;
  Ref<ToggleGroup> group_;
};

// ---- Slider ----------------------------------------------------------------------------------

struct SliderDef {
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  UiColor trackColor = UiPalette::kTrack;
  UiColor fillColor = UiPalette::kAccent;
  UiColor handleColor = UiPalette::kText;
};

// A horizontal slider: the value runs from minValue at the left edge of its rectangle to
// maxValue at the right edge. A press jumps the value to the finger, a drag follows it (also
// beyond the rectangle, clamped).
class Slider : public Selectable {
 public:
  explicit Slider(SliderDef def = {});

  UiEvent<float> onValueChanged;
  UiColor trackColor;
  UiColor fillColor;
  UiColor handleColor;

  float value() const { return value_; }
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // Clamped to the range (and rounded with wholeNumbers); listeners hear real changes.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The value re-clamps at once; listeners hear it if it moves.
  void SetRange(float minValue, float maxValue);
  void SetWholeNumbers(bool on);
  // 0..1 along the range.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  // ---- Behaviour ----
  bool DragsPointer() const override { return true; }
  bool OnPointerDown(const PointerEvent& e) override;
  void OnPointerMove(const PointerEvent& e) override;

  // ---- Draw ----
  void Draw(const UiDrawContext& ctx) override;

 private:
  void Set(float v, bool notify);
  void FollowFinger(Vec2 screen);

  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
};

// ---- PointerEvents ---------------------------------------------------------------------------

// Press start and press end on any control: onPointerDown when a finger goes down on it,
// onPointerUp when that finger lifts (wherever it is then) or the press is taken away. Its
// object receives touches like a button; with a Selectable on the same object, that one's
// interactable flag applies to both. A press that is cut off because the object was hidden or
// destroyed ends without onPointerUp: hidden objects get no input.
class PointerEvents : public UiComponent {
 public:
  UiEvent<> onPointerDown;
  UiEvent<> onPointerUp;

  bool isPressed() const { return finger_ >= 0; }

  bool IsRaycastTarget() const override { return true; }
  bool HandlesPointer() const override { return true; }
  bool IsInteractable() const override;
  bool OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerCancel() override;

 protected:
  void OnLiveChanged(bool live) override;

 private:
  void Release();
  int finger_ = -1;
};

}  // namespace sky

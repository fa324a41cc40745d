#pragma once
// The on-screen arrow buttons of the buttons scheme. Each publishes one class-wide flag that is
// true from the start of a press on its control until that press ends; the driver reads the flags
// every frame. The flags are class-wide and shared by every control of a kind (the earth and the
// moon group each have a LeftButton).
//
// A press also ends when its control goes away: hidden by a gravity switch or the pause menu, or
// gone with its scene. The finger can no longer lift on that control, and a flag left on would
// steer the character with no finger on the screen (into the next level, too).
//
// Each sits on a UI object; it uses the object's PointerEvents (adding one when there is none).

#include "engine/object.h"

namespace sky {

class ArrowButton : public Behaviour {
 public:
  void Awake() override;
  void OnDisable() override;

  // This control holds the press that set its flag.
  bool pressing() const { return pressing_; }
  // The flag of this kind is on: a finger on this or another control of the kind, or the keys.
  bool flagOn() const { return flag_; }

 protected:
  explicit ArrowButton(bool& flag) : flag_(flag) {}

 private:
  void SetPressed(bool pressed);
  bool& flag_;
  bool pressing_ = false;
};

class LeftButton : public ArrowButton {
 public:
  static inline bool leftButtonPressed = false;
  LeftButton() : ArrowButton(leftButtonPressed) {}
};

class RightButton : public ArrowButton {
 public:
  static inline bool rightButtonPressed = false;
  RightButton() : ArrowButton(rightButtonPressed) {}
};

class UpButton : public ArrowButton {
 public:
  static inline bool upButtonPressed = false;
  UpButton() : ArrowButton(upButtonPressed) {}
};

class downButton : public ArrowButton {
 public:
  static inline bool downButtonPressed = false;
  downButton() : ArrowButton(downButtonPressed) {}
};

}  // namespace sky

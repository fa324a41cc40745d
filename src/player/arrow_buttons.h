#pragma once
// The on-screen arrow buttons of the buttons scheme. Each publishes one class-wide flag that is
// true from the start of a press on its control until that press ends; the driver reads the flags
// every frame. The flags outlive scenes, as the driver expects.
//
// Each sits on a UI object; it uses the object's PointerEvents (adding one when there is none).

#include "engine/object.h"

namespace sky {

class ArrowButton : public Behaviour {
 public:
  void Awake() override;

 protected:
  explicit ArrowButton(bool& flag) : flag_(flag) {}

 private:
  bool& flag_;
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

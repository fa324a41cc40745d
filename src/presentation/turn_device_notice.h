#pragma once
// TurnDeviceNotice: on a phone held upright, the game asks the player to turn it sideways. The
// game is drawn for landscape; in a portrait window its 16:9 picture is a thin strip with small
// controls, which is fine at a desk but not in the hand. So the notice shows only once a touch
// has been seen (a touch screen) and the window is taller than wide; a desktop window that is
// made upright keeps playing letterboxed, with nothing in the way.
//
// Created once at start-up by CreateTurnDeviceNotice, on an object that survives scene changes.
// The notice covers the picture but lets touches through, so a player who turns the phone
// carries on where they were.

#include "engine/object.h"

namespace sky {

class Scene;

class TurnDeviceNotice : public Behaviour {
 public:
  Ref<GameObject> panel;  // shown while the notice is up

  void Update() override;

  bool shown() const { return shown_; }

 private:
  bool touchSeen_ = false;
  bool shown_ = false;
};

// Builds the notice (hidden) on an object of its own that survives scene changes.
TurnDeviceNotice& CreateTurnDeviceNotice(Scene& scene);

}  // namespace sky

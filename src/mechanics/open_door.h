#pragma once
// A sliding door: it glides between its closed place (where it stands when created) and the place
// of its HidePos marker, following its pad. Every frame it covers the share frame time x OpenTime
// (at most all) of the way still left, so it slows as it arrives and turns round smoothly when the
// pad changes on the way.

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

class PressurePad;

class OpenDoor : public Behaviour {
 public:
  Vec2 startPos;  // closed place; the door's own position when created
  Vec2 openPos;   // open place; HidePos's position when created
  Vec2 newPosition;
  Ref<GameObject> HidePos;  // marker of the open place
  Ref<GameObject> myPad;
  Ref<PressurePad> PadScript;  // taken from myPad when created
  float OpenTime = 2.f;        // approach rate per second, not a duration
  bool closed = true;

  void Awake() override;
  void Update() override;
};

}  // namespace sky

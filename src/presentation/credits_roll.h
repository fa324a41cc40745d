#pragma once
// CreditsRoll: rolls a vertical scroll view's content slowly upward while nobody drags it. A drag
// (or the coasting after it) pauses the roll, which goes on after a rest; at the end the last
// lines hold, then the roll starts over from the top.

#include "engine/object.h"

namespace sky {

class ScrollView;

// Rolls a vertical scroll view's content upward while nobody drags it.
class CreditsRoll : public Behaviour {
 public:
  Ref<ScrollView> view;
  float speed = 70;              // reference pixels per second
  float resumeAfterDrag = 1.5f;  // seconds of rest after a drag (or coasting) before rolling on
  float holdAtEnd = 3;           // seconds the last lines stay before the roll starts over

  void Update() override;

 private:
  float rest_ = 0;  // seconds left before rolling on after a drag
  float held_ = 0;
};

}  // namespace sky

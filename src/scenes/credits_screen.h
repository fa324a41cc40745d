#pragma once
// Scene 20: the credits. The team and the libraries the game is built on, with their licences,
// roll slowly up a panel; a finger can drag them, and the roll goes on after a pause. At the end
// it holds, then starts over. Back leads to the title menu.

#include "engine/object.h"

namespace sky {

class Scene;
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

void BuildCreditsScreen(Scene& scene);

}  // namespace sky

#pragma once
// GameSpeed: the player's game speed (an assist, 50 to 100 % in tens) as the time scale of a
// level. It sets the scene clock's speed factor every frame, so a change on the pause menu's
// assist page holds as soon as play resumes, and pausing and resuming (which set the time scale
// to 0 and 1) leave it alone. It puts normal speed back when the level ends.
//
// A run that spent any frame below 100 % is assisted: the level clock keeps its time apart from
// the records (Display_Time).

#include "engine/object.h"

namespace sky {

class PreferenceStore;

class GameSpeed : public Behaviour {
 public:
  // The stored speed as a factor: 0.5 to 1 in steps of 0.1.
  static float Stored(const PreferenceStore& prefs);

  bool assisted() const { return assisted_; }

  void Start() override { Update(); }
  void Update() override;
  void OnDestroy() override;

 private:
  bool assisted_ = false;
};

}  // namespace sky

#pragma once
// The shield row is shown only in levels where something can cost a shield. What can (a turret, a
// bullet) carries a ShieldThreat; a level that holds none hides the row, since full shields that
// nothing can touch only puzzle a newcomer. Should a life be lost anyway (a threat made later,
// a script), the row shows from then on.

#include "engine/object.h"

namespace sky {

class PlayerLives;

// Marks an object that can cost the character a shield. The classes that build such objects
// (turrets and their bullets) add it.
class ShieldThreat : public Behaviour {};

class ShieldRow : public Behaviour {
 public:
  Ref<PlayerLives> lives;

  void Start() override;
  void Update() override;
  bool shown() const { return shown_; }

 private:
  void Show(bool on);
  bool shown_ = true;
};

}  // namespace sky

#pragma once
// How the character's driver reports that the character is lost. The level's game manager
// implements it in a layer above; the driver finds it on its `gameManagerObject`.

#include "engine/object.h"

namespace sky {

class LevelFailure : public Behaviour {
 public:
  // Fails the level; called every frame while the character is lost, only the first call counts.
  virtual void EndLevel() = 0;
};

}  // namespace sky

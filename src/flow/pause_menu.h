#pragma once
// The pause menu. Its class-wide flag says whether play is paused; the character's driver reads it
// to ignore jump taps and freeze its animation parameters while the menu is open.

#include "engine/object.h"

namespace sky {

class PauseMenu : public Behaviour {
 public:
  static inline bool GameIsPaused = false;
};

}  // namespace sky

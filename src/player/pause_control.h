#pragma once
// The pause as the character's controls see it. The level's pause menu implements it; the
// controls read the class-wide flag and open or close the pause through it without depending on
// the menu, which sits in a layer above them.

#include "engine/object.h"

namespace sky {

class PauseControl : public Behaviour {
 public:
  // True while play is held: the pause menu is open or the controls page stands play still.
  static inline bool GameIsPaused = false;

  // Whether the pause overlay is showing.
  virtual bool isPaused() const = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Shows the settings page of the open pause overlay (the controls page returns there).
  virtual void GoBackToSettings() = 0;
};

}  // namespace sky

#pragma once
// MapLevelPrompt: standing at a pedestal of the level-select map offers its level. The nearest
// pedestal within reach (1.3 units across, 1.6 up or down from its foot) is the one offered: its
// sign grows a little so the player sees which one the prompt means, and the prompt button reads
// "Play level N" for a ready or done level, "Unlock level N" for a locked one or "Coming soon" for
// one whose map is still to come, with the level's name above it. Pressing the prompt, Return on a
// keyboard or the gamepad's east button clicks that sign (which opens the level or its
// placeholder, or the ad panel for a locked one); the other controls run, jump,
// hold the magnet and switch gravity here as in a level. While the ad panel is open nothing is
// offered.

#include <string>
#include <vector>

#include "engine/object.h"

namespace sky {

class Button;
class LvButton;
class Text;

class MapLevelPrompt : public Behaviour {
 public:
  struct Sign {
    Ref<LvButton> level;
    Ref<Button> button;
  };
  Ref<GameObject> character;
  std::vector<Sign> signs;
  Ref<GameObject> prompt;
  Ref<Text> label;
  Ref<GameObject> adPanel;
  Ref<Text> title;                 // the level's name above the button, when it has one
  std::vector<std::string> names;  // by level number - 1
  float reachX = 1.3f, reachY = 1.6f;

  // The index in `signs` of the sign offered now, or -1.
  int Nearest() const;
  void Update() override;
  // Clicks the offered sign, when there is one and it takes clicks.
  void Press();
};

}  // namespace sky

#pragma once
// SelectedLevel: a label naming the level button nearest the pointer (on a touch screen, the last
// touch). It writes the button's 0-based place in its list; buttons farther than startDistance
// leave the label as it is, and among equally near buttons the first in the list wins.

#include <vector>

#include "engine/object.h"

namespace sky {

class Text;

class SelectedLevel : public Behaviour {
 public:
  std::vector<Ref<GameObject>> levelButtons;  // world objects; distance in x and y
  Ref<Text> levelNumbertext;
  float startDistance = 100;

  void Update() override;
};

}  // namespace sky

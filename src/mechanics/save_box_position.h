#pragma once
// saveBoxPosition: keeps one movable box of the level-select map where the player left it. The
// map restores every listed box when it opens and stores them all when a level is picked. The
// two keys are the box's own index text followed by "BoxPosition_X" / "BoxPosition_Y"; a box
// seen for the first time records its scene position, so a load never reads a missing key.
// Two boxes with the same index share one saved place (the one stored last wins).

#include <string>

#include "engine/object.h"

namespace sky {

class saveBoxPosition : public Behaviour {
 public:
  std::string myBoxIndex;  // this box's key prefix, unique per box

  // Stores the box's current x and y, always overwriting.
  void saveMyBoxPosition();
  // Creates missing entries from the current position, then moves the box to (x, y, 0).
  void loadMyBoxPosition();

  void Start() override { HasSavedPositionBeenSet(); }

 private:
  // Stores the current coordinate under each of the two keys the store does not hold yet.
  void HasSavedPositionBeenSet();
};

}  // namespace sky

#pragma once
// The chime of a solved puzzle: once per scene, in the first frame in which every listed pad
// holds its doors open while the player stands at least 3 units from each of them (so the
// objects left on the pads, not the player, solve it). An empty list counts as solved.

#include <vector>

#include "engine/object.h"

namespace sky {

class PressurePad;

class SolveSound : public Behaviour {
 public:
  Ref<GameObject> player;
  std::vector<Ref<PressurePad>> padScripts;  // tested in this order
  bool soundPlayed = false;

  bool IsAllMissionComplete() const;

  void Update() override;
};

}  // namespace sky

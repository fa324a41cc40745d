#pragma once
// Spin: turns its object slowly about the axis facing the viewer; the finish's spin on screens
// that have no finish logic.

#include "engine/object.h"

namespace sky {

class Spin : public Behaviour {
 public:
  float degreesPerSecond = 40;
  void Update() override;
};

}  // namespace sky

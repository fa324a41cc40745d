#pragma once
// UiParticles: draws the ParticleSystem on its own object as dots on the UI, over the panels, so
// a coin burst can spring from a label. Particles simulate in the system's local space (set
// SimulationSpace::Local); one unit is `pixelsPerUnit` reference pixels from the object's centre.

#include "engine/ui/widgets.h"

namespace sky {

class UiParticles : public UiComponent {
 public:
  float pixelsPerUnit = 100;
  void Draw(const UiDrawContext& ctx) override;
};

}  // namespace sky

/*
 * Gives the engine a readable name for the game's layer numbers by walking one constant table, so
 * a new layer needs a row here as well as its constant.
 */
#include "core/layers.h"

namespace sky {

void RegisterGameLayers() {
  struct Named {
    int layer;
    const char* name;
  };
  static constexpr Named kLayers[] = {
      {Layers::Ground, "Ground"},
      {Layers::Player, "Player"},
      {Layers::Box, "Box"},
      {Layers::Laser, "Laser"},
      {Layers::LaserSwitch, "LaserSwitch"},
      {Layers::Enemy, "Enemy"},
      {Layers::Bullet, "Bullet"},
      {Layers::Trigger, "Trigger"},
      {Layers::UI, "UI"},
      {Layers::EmitterBeam, "EmitterBeam"},
  };
  for (const Named& n : kLayers) Physics2D::SetLayerName(n.layer, n.name);
}

}  // namespace sky

#include "player/player_classes.h"

namespace sky {

void RegisterPlayerClasses(LevelClassRegistry& registry) {
  registry.Register(PlayerStartClass());
  registry.Register(BoxClass());
  registry.Register(SwitchClass());
  registry.Register(MagnetHintClass());
}

}  // namespace sky

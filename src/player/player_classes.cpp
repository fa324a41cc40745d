/*
 * Hands the registry one spec for each level class listed here; MoveHint's spec comes from its own
 * header.
 */
#include "player/player_classes.h"

#include "player/move_hint.h"

namespace sky {

void RegisterPlayerClasses(LevelClassRegistry& registry) {
  registry.Register(PlayerStartClass());
  registry.Register(BoxClass());
  registry.Register(SwitchClass());
  registry.Register(MagnetHintClass());
  registry.Register(MoveHintClass());
  registry.Register(ConnectBoxClass());
}

}  // namespace sky

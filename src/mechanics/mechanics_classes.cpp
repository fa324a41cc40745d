#include "mechanics/mechanics_classes.h"

namespace sky {

void RegisterMechanicsClasses(LevelClassRegistry& registry) {
  registry.Register(MapBoxClass());
}

}  // namespace sky

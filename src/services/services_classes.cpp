/*
 * Hands the specs of both hidden-place zones to the level-class registry.
 */
#include "services/services_classes.h"

namespace sky {

void RegisterServicesClasses(LevelClassRegistry& registry) {
  registry.Register(ChickenAchievementClass());
  registry.Register(TrollAchievementClass());
}

}  // namespace sky

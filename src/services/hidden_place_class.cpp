/*
 * Builds the level-class specs of the two hidden places from one template, so they differ only in
 * component type and registered name.
 */
#include "core/game_services.h"
#include "core/layers.h"
#include "engine/physics/physics.h"
#include "services/chicken_achievement.h"
#include "services/services_classes.h"
#include "services/troll_achievement.h"

namespace sky {
namespace {

template <class Zone>
ClassSpec HiddenPlaceClass(const char* name) {
  return {name,
          {},
          [](LevelObject& o) {
            o.object().layer = Layers::Trigger;
            // The trigger takes its size from the rectangle drawn in the map.
            o.object().AddComponent<BoxCollider2D>(
                BoxColliderDef{.size = o.source().size, .isTrigger = true});
            o.object().AddComponent<Zone>().gameServices = &TheGameServices();
          },
          ShapeRule::Rectangle};
}

}  // namespace

ClassSpec ChickenAchievementClass() {
  return HiddenPlaceClass<ChickenAchievement>("ChickenAchievement");
}

ClassSpec TrollAchievementClass() {
  return HiddenPlaceClass<TrollAchievement_>("TrollAchievement_");
}

}  // namespace sky

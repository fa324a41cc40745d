#pragma once
// The level classes of the online services, each in its own *_class.cpp:
//   ChickenAchievement  a hidden place (a rectangle): the character entering it finds the
//                       chicken ledge.
//   TrollAchievement_   a hidden place (a rectangle): the character entering it finds the troll
//                       path.
// Both are invisible trigger zones; a designer draws them over the spot they reward.

#include "engine/tiled/level_classes.h"

namespace sky {

// Registers the classes above.
void RegisterServicesClasses(LevelClassRegistry& registry);

ClassSpec ChickenAchievementClass();
ClassSpec TrollAchievementClass();

}  // namespace sky

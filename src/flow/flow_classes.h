#pragma once
// The level classes of the game's flow, each in its own *_class.cpp:
//   FinishPoint  the level's goal, with the HUD marker that points to it while it is out of view.
//   LvButton     a point on the ground of the level-select map where a level's pedestal stands;
//                myIndex is the level (1-15). The map scene puts the level's sign on the HUD
//                above it.

#include "engine/math.h"
#include "engine/tiled/level_classes.h"

namespace sky {

// Registers the classes above.
void RegisterFlowClasses(LevelClassRegistry& registry);

ClassSpec FinishPointClass();
ClassSpec LvButtonClass();

// Where a level's sign sits, from its pedestal's foot (world units).
inline constexpr Vec2 kLevelSignOffset{0, 2.35f};

}  // namespace sky

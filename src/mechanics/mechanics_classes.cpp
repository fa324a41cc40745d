/*
 * Hands the registry one ClassSpec for each mechanics class, each made by a fresh call to its
 * factory. Nothing is kept here, so a class added to the header's factories also needs its own
 * line in this function.
 */
#include "mechanics/mechanics_classes.h"

namespace sky {

void RegisterMechanicsClasses(LevelClassRegistry& registry) {
  registry.Register(MapBoxClass());
  registry.Register(PressurePadClass());
  registry.Register(DoorClass());
  registry.Register(OpenDoorClass());
  registry.Register(HidePosClass());
  registry.Register(SolveSoundClass());
  registry.Register(TurretClass());
  registry.Register(LaserClass());
  registry.Register(LaserSwitchClass());
  registry.Register(RgLasersClass());
  registry.Register(LaserPostClass());
  registry.Register(IgnoreLaserCollisionClass());
  registry.Register(BugBoxClass());
  registry.Register(BoxSpawnerClass());
  registry.Register(AlienMovementClass());
  registry.Register(AlienChaseClass());
  registry.Register(AlienAIClass());
}

}  // namespace sky

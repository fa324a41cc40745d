#pragma once
// The level classes of the character and what it handles, each in its own *_class.cpp:
//   Player      where the character starts; MoonGravityOn starts it in moon mode. The rig reads it
//               before the map is built, so the class itself builds nothing.
//   Box         a movable crate the magnet can carry; its size is the rectangle's.
//   Switch      a gravity switch station; the character toggles earth and moon mode within one
//               unit of it, with the switch button and a hint on the HUD.
//   ConnectBox  a Box that stretches a solid light beam to its target box (another Box or
//               ConnectBox), with the layers that cut it or keep it from connecting, whether the
//               character passes through it, and up to four boxes it lets through.
//   MagnetHint  the magnet tutorial's hint zone: the magnet control pulses and a hint line names
//               it while the character is inside.

#include "engine/tiled/level_classes.h"

namespace sky {

class Magnettoturial;
class Switch;
struct LevelRigContext;

// Registers the classes above.
void RegisterPlayerClasses(LevelClassRegistry& registry);

ClassSpec PlayerStartClass();
ClassSpec BoxClass();
ClassSpec SwitchClass();
ClassSpec MagnetHintClass();
ClassSpec ConnectBoxClass();

// A station's own prompt on the rig's HUD: the switch button in the bottom-right block and the
// hint text, both hidden until the character is in reach. The Switch class links every station
// with it.
void AddSwitchPrompt(Scene& scene, const LevelRigContext& rig, Switch& station);

// The magnet hint zone's prompt: the zone pulses the rig's magnet toggle and shows a hint line
// naming the magnet control of the input in use, while the character is inside. The MagnetHint
// class links every zone with it.
void AddMagnetHint(Scene& scene, const LevelRigContext& rig, Magnettoturial& zone);

}  // namespace sky

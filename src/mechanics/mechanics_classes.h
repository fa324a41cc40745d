#pragma once
// The level classes of the mechanics, each in its own *_class.cpp:
//   MapBox       a movable crate like Box whose place is kept between visits of the level-select
//                map; myBoxIndex is its key prefix ("<myBoxIndex>BoxPosition_X"/"_Y"), unique per
//                box.
//   PressurePad  a floor plate the size of its rectangle that opens its doors while a body rests
//                on it (inverted, start-open and gravity-mode rules as fields); stripe picks its
//                colour, which its doors wear too.
//   Door         an animated door on pad myPad: it fades and lets bodies through while open.
//   OpenDoor     a sliding door on pad myPad: it glides to the HidePos marker while open, faster
//                for a larger OpenTime (a rate per second, not a duration).
//   HidePos      a marker: where a sliding door goes to open.
//   SolveSound   the chime of a solved puzzle, once, when pads pad1.. are all held down with the
//                character at least 3 units from each; no pads at all sounds it at once.
//   Turret       a fixed gun that fires a bullet a second, from its first frame, toward aim
//                (degrees counter-clockwise from +x) at speed units per second; a bullet that
//                hits the character costs one shield, and any collider stops it.
//   Bug_Box      the box of a physics check rig: a crate that falls under plain gravity; its copies
//                count themselves once they stop falling (the box named "Bug_Box" never does).
//   boxSpawner   drops a copy of boxTemplate (a Bug_Box) at sstartBoxPos (else its own place)
//                once a second and logs how many copies have landed so far (bugCount).
//   AlienMovement an alien that patrols howFarToPatrol either side of where it stands and glides
//                home when knocked farther; sideBeams gives it AlienChase's beams as well.
//   AlienChase   a standing alien with two side beams, solid to the first thing each meets
//                within 100 units, dark for good once something lands on it.
//   AlienAI      a floating alien that hunts target (unset: the character) along the level's
//                routes, pushing toward each waypoint; sideBeams as for AlienMovement.

#include "engine/render/render_types.h"
#include "engine/tiled/level_classes.h"

namespace sky {

// Registers the classes above.
void RegisterMechanicsClasses(LevelClassRegistry& registry);

ClassSpec MapBoxClass();
ClassSpec PressurePadClass();
ClassSpec DoorClass();
ClassSpec OpenDoorClass();
ClassSpec HidePosClass();
ClassSpec SolveSoundClass();
ClassSpec TurretClass();
ClassSpec BugBoxClass();
ClassSpec BoxSpawnerClass();
ClassSpec AlienMovementClass();
ClassSpec AlienChaseClass();
ClassSpec AlienAIClass();

// How many pads one SolveSound can list.
inline constexpr int kSolveSoundPads = 6;

// The stripe colour of a PressurePad object's art (the first stripe when it has none), for the
// doors it drives.
Color PadStripeOf(const GameObject* pad);

}  // namespace sky

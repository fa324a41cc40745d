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
//   Laser        an emitter: a housing (the rectangle, or 1 x 0.5) whose beam runs straight up
//                from its lens to the first GRoundLayer obstacle, at most 100 units; boxes pass
//                through it and cut it.
//   LaserSwitch  an eye that lights a beam toward the first partner on laserSwitchLayer it sees
//                right, up, down, left or on a diagonal (in that order) with no WhatIsGround
//                between; the line ends at LaserEnd (or the partner), the solid part at the
//                partner. Other switches count as partners too.
//   RgLasers     a post with a beam to its target (a LaserPost, a box, any object) while
//                WhatIsGround does not block it and the magnet holds neither post: red
//                (collideWithPlayer) stops the character, green lets it through; with
//                collideWithObjects false the listed IgnoreObjectLaserCollision1..4 pass too.
//                movable makes the post a crate the magnet carries.
//   LaserPost    the far post of a red or green beam (movable: a crate).
//   IgnoreLaserCollision  a crate like Box that the beams of laserCollider and _laserCollider
//                (objects of any beam class) let through.
//
// Emitter beams are on the EmitterBeam layer, which boxes pass (a box cuts such a beam instead);
// switch, red and green beams are on the Laser layer, solid for boxes too unless told otherwise.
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
ClassSpec LaserClass();
ClassSpec LaserSwitchClass();
ClassSpec RgLasersClass();
ClassSpec LaserPostClass();
ClassSpec IgnoreLaserCollisionClass();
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

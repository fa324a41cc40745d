#pragma once
// What every alien of a level map is made of, whichever of the alien classes places it: a body on
// the Enemy layer with its outline and art, and, when asked for, the two side beams of AlienChase.

#include "engine/object.h"

namespace sky {

class AlienChase;
class Rigidbody2D;

// The alien's drawn size; its collider fits inside. Its feet are kAlienFeet below its position,
// which puts its position above the character's when both stand on the same floor (the character
// is 1 tall with its position at its middle), so walking into an alien is not landing on it.
inline constexpr float kAlienWidth = 1.1f;
inline constexpr float kAlienHeight = 1.2f;
inline constexpr float kAlienFeet = 0.576f;

struct AlienBodyDef {
  float gravityScale = 1;
  float linearDrag = 0;
};

// Makes `alien` an alien: its layer, a dynamic body that does not turn, its collider and its art.
Rigidbody2D& BuildAlienBody(GameObject& alien, const AlienBodyDef& def = {});

// Gives an alien built by BuildAlienBody its side beams: shoot points just outside its sides at
// eye height, each owning its beam's parts (the drawn line, and the solid edge at the world
// origin, which the alien's own collider ignores).
AlienChase& AddAlienSideBeams(GameObject& alien);

}  // namespace sky

#pragma once
// Drawn pieces for every kind of level object. Each Add*Art function adds ShapeRenderers (and,
// where a piece moves, a small behaviour) to an existing object, in that object's local space, so
// the art follows the object's transform: a level builder creates the object with its physics,
// then dresses it:
//
//   GameObject& crate = scene.CreateObject("Box");
//   AddBoxArt(crate, {1, 1});
//   LineRenderer& beam = AddBeamArt(emitter, BeamKind::Emitter);  // the Laser moves its points
//
// Sizes are world units and match the collider the piece stands for (a 1 x 1 box draws within
// -0.5..0.5); outlines lie inside that edge, so a piece's bounds are the collider's bounds. Only
// glows reach outside. Colours come from palette.h.
//
// Sorting: level pieces draw on SortingLayer::Default unless their def says otherwise; ground at
// order 0, pads and doors at 5, beams at 9, boxes at 10, enemies at 20 (the character rig uses 50
// and up): a beam crosses the ground and the plates it cuts, and a crate, an alien or the
// character passing in front of a beam hides it, its glow included.

#include <span>
#include <string_view>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_types.h"
#include "engine/render/shapes.h"
#include "presentation/art/palette.h"

namespace sky {

// Where a piece draws: the base sorting layer and order; a piece made of several shapes uses
// consecutive orders from `sortingOrder` up (at most 9 above it).
struct PieceDef {
  SortingLayer sortingLayer = SortingLayer::Default;
  int sortingOrder = 10;
};

// ---- Ground ---------------------------------------------------------------------------------

struct GroundArtDef {
  float rimThickness = 0.14f;  // the light band along walkable top edges
  float outlineWidth = 0.05f;
  // An edge is a walkable top when its outward normal has at least this upward share (0.5: up
  // to 60 degrees from level).
  float minRimNormalY = 0.5f;
  bool stones = true;  // a few faint stones set into the body, placed from the outline's shape
  SortingLayer sortingLayer = SortingLayer::Default;
  int sortingOrder = 0;
};

struct GroundArt {
  ShapeRenderer* body = nullptr;      // the slate polygon, exactly the given outline
  std::vector<ShapeRenderer*> rims;   // one per run of consecutive walkable edges
  std::vector<ShapeRenderer*> extra;  // rim shadows, rim shine, stones
};

// The edges of a simple polygon (either winding) whose outward normal points up by at least
// `minNormalY`; edge i runs from polygon[i] to polygon[(i + 1) % n].
std::vector<int> WalkableEdges(std::span<const Vec2> polygon, float minNormalY = 0.5f);

// Ground along a polygon in the object's local space (as a Tiled polygon gives it: points
// relative to the object's position). Fewer than three points add nothing.
GroundArt AddGroundArt(GameObject& object, std::span<const Vec2> polygon,
                       const GroundArtDef& def = {});
// Ground filling a rectangle of `size` centred on the object (a Tiled rectangle).
GroundArt AddGroundArt(GameObject& object, Vec2 size, const GroundArtDef& def = {});

// ---- Boxes ----------------------------------------------------------------------------------

struct BoxArt {
  ShapeRenderer* body = nullptr;
  ShapeRenderer* plate = nullptr;  // the magnet plate along the top edge
};

// A sturdy crate of `size` centred on the object, with steel corners and a magnet plate on top.
BoxArt AddBoxArt(GameObject& object, Vec2 size = {1, 1}, const PieceDef& def = {});

// ---- Beams ----------------------------------------------------------------------------------

enum class BeamKind {
  Emitter,      // laser emitters: solid, warm red-orange
  LaserSwitch,  // laser switch beams: long dashes, cyan
  Tether,       // box tethers: dots, white-gold
  RedLaser,     // red laser: chevrons, red
  GreenLaser,   // green laser: short stitches, green (never the red laser's chevrons)
  AlienSight,   // aliens' side beams: small dense dots, magenta
};

inline constexpr BeamKind kBeamKinds[] = {BeamKind::Emitter,    BeamKind::LaserSwitch,
                                          BeamKind::Tether,     BeamKind::RedLaser,
                                          BeamKind::GreenLaser, BeamKind::AlienSight};

std::string_view BeamKindName(BeamKind kind);

// Where beams draw on SortingLayer::Default: over ground, pads and doors, under boxes and all
// that moves.
inline constexpr int kBeamSortingOrder = 9;

// The line settings of a kind: colour from the palette, its own pattern (and pattern length),
// width, a soft glow, lit by post-processing, at kBeamSortingOrder. Positions are left at
// the default two points for the beam's owner to set.
LineDef BeamStyle(BeamKind kind);

// How fast a kind's pattern flows from the line's first point to its last, units per second
// (0 for the solid emitter beam).
float BeamFlowSpeed(BeamKind kind);

// Slides a LineRenderer's pattern along the line so the beam reads as flowing.
class BeamFlow : public Behaviour {
 public:
  Ref<LineRenderer> line;  // null: the first LineRenderer on this object
  float speed = 0;         // units per second, toward the last point

  void Update() override;
};

// A LineRenderer styled for the kind (plus a BeamFlow for patterned kinds) on the object.
LineRenderer& AddBeamArt(GameObject& object, BeamKind kind);

// What beams shine from, centred on the object:
// a laser emitter's housing of `size` with its glowing lens in the middle of the top edge;
void AddEmitterArt(GameObject& object, Vec2 size = {1, 0.5f},
                   const PieceDef& def = {.sortingOrder = 20});
// a laser switch's eye of `radius` with eight fins, one per direction it looks along;
void AddLaserSwitchArt(GameObject& object, float radius = 0.35f,
                       const PieceDef& def = {.sortingOrder = 20});
// a post 0.34 x 0.8 of a red (round lamp) or green (diamond lamp) beam.
void AddBeamPostArt(GameObject& object, BeamKind kind, const PieceDef& def = {.sortingOrder = 20});

// ---- Pads and doors -------------------------------------------------------------------------

struct PadArtDef {
  Vec2 size{1.6f, 0.3f};  // the pad's full footprint, centred on the object
  Color stripe = Palette::PadStripe(0);
  float sinkDepth = 0.12f;  // how far the plate sinks when pressed
  float sinkSpeed = 1.5f;   // units per second
  SortingLayer sortingLayer = SortingLayer::Default;
  int sortingOrder = 5;
};

// Sinks the pad's plate while `pressed` (set it from the pad's state) and lights its stripe.
class PadArt : public Behaviour {
 public:
  bool pressed = false;

  // How far the plate is down now, 0 (up) to the def's sinkDepth.
  float sink() const { return sink_; }
  // The stripe colour, which the pad's doors wear too.
  Color stripe() const { return def_.stripe; }
  // Puts the plate at its target at once (a scene that starts with the pad held).
  void Snap();

  void LateUpdate() override;

 private:
  friend PadArt& AddPadArt(GameObject&, const PadArtDef&);
  void Apply();

  PadArtDef def_;
  float sink_ = 0;
  std::vector<Ref<ShapeRenderer>> plate_;  // shapes that sink with the plate
  std::vector<float> restY_;
  Ref<ShapeRenderer> light_;  // the stripe light, brighter when pressed
};

PadArt& AddPadArt(GameObject& object, const PadArtDef& def = {});

struct DoorArt {
  ShapeRenderer* panel = nullptr;
  ShapeRenderer* stripe = nullptr;  // in the colour of the pad that drives the door
};

// A heavy panel of `size` centred on the object, with a stripe along its long axis.
DoorArt AddDoorArt(GameObject& object, Vec2 size = {0.8f, 3.f},
                   Color stripe = Palette::PadStripe(0), const PieceDef& def = {.sortingOrder = 5});

// ---- The gravity switch station -------------------------------------------------------------

// The channel the station's animation writes: 0 in earth mode, 1 in moon mode.
inline constexpr std::string_view kStationMoonChannel = "moonOn";

// An animation set for the station's Animator: bool "AnimatorMoonOn" cross-fades the channel
// "moonOn" between the "Earth" and "Moon" states.
AnimationSetPtr MakeSwitchStationAnimationSet();

// Turns the station's orb from the blue planet to the cratered moon as "moonOn" rises.
class SwitchStationArt : public Behaviour {
 public:
  void LateUpdate() override;
  float moonShown() const { return shown_; }

 private:
  friend SwitchStationArt& AddSwitchStationArt(GameObject&, const PieceDef&);
  float shown_ = 0;
  Ref<ShapeRenderer> orb_;
  std::vector<Ref<ShapeRenderer>> land_;     // earth's continents
  std::vector<Ref<ShapeRenderer>> craters_;  // the moon's craters
};

// A console about 1 unit wide and 1.5 tall standing on the object's origin (its feet at y 0),
// with a glowing orb on top, and an Animator running MakeSwitchStationAnimationSet() (hand it to
// the station's logic as the animator that receives "AnimatorMoonOn").
SwitchStationArt& AddSwitchStationArt(GameObject& object,
                                      const PieceDef& def = {.sortingOrder = 20});

// ---- Enemies --------------------------------------------------------------------------------

// A round green alien of about `size`, centred on the object: one big eye, antennae, little feet.
void AddAlienArt(GameObject& object, Vec2 size = {1, 1},
                 const PieceDef& def = {.sortingOrder = 20});

// A turret about 1 unit across, centred on the object, its barrel pointing `aimDegrees`
// (counter-clockwise from +x, the way its fire point faces).
void AddTurretArt(GameObject& object, float aimDegrees = 0,
                  const PieceDef& def = {.sortingOrder = 20});

// A glowing round bullet of `radius`, with a short tail behind it along local -x (a bullet's
// object faces the way it flies).
void AddBulletArt(GameObject& object, float radius = 0.12f,
                  const PieceDef& def = {.sortingLayer = SortingLayer::Effects, .sortingOrder = 0});

// ---- The finish -----------------------------------------------------------------------------

// Gold and cyan rings around an eight-pointed star, `radius` across its outer ring, lit by
// post-processing. The finish turns its own object, so the art is drawn still and symmetric.
void AddFinishArt(GameObject& object, float radius = 0.6f,
                  const PieceDef& def = {.sortingOrder = 30});

// ---- Level-select pedestals ------------------------------------------------------------------

// A stone plinth 1.3 wide with its foot at the object's origin and a slim post up to `signAt`
// (local), where a level's sign hangs in a soft halo. Drawn behind the character.
void AddPedestalArt(GameObject& object, Vec2 signAt, const PieceDef& def = {.sortingOrder = 3});

// The union of the bounds of every drawable on the object (not its children); a zero box for
// none.
Bounds DrawnBounds(const GameObject& object);
// The same over the object and all its descendants.
Bounds DrawnBoundsInChildren(const GameObject& object);

}  // namespace sky

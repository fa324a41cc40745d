/*
 * Builds the look of level pieces by adding shape and line renderers to a GameObject, stacked back
 * to front by offsets from a base sorting order. Helpers at the top turn sizes, angles and
 * outlines into point lists, which the builders pass on through AddShape. Ground, crate and door
 * builders hand back pointers to chosen parts. Pads, the switch station and moving beams also get
 * a component that updates them per frame: PadArt follows its pressed flag, SwitchStationArt an
 * animator channel, and BeamFlow shifts a line's pattern. The bounds functions at the end measure
 * what was drawn.
 */
#include "presentation/art/pieces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/random.h"
#include "engine/scene.h"

namespace sky {
namespace {

// Returns a reference to the component now on the object, not to the def, so builders can keep its
// address or a Ref to it and change its settings later.
ShapeRenderer& AddShape(GameObject& object, ShapeDef def) {
  return object.AddComponent<ShapeRenderer>(std::move(def));
}

// Shoelace sum over the closed outline. The result is positive for counter-clockwise points and
// negative for clockwise ones: (0,0), (1,0), (1,1), (0,1) adds up to 2 and returns 1, and the
// reverse order returns -1. An empty span returns 0.
float SignedArea(std::span<const Vec2> points) {
  float area = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec2 a = points[i], b = points[(i + 1) % points.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area * 0.5f;
}

// Even-odd test: counts how many edges a ray from p toward +x crosses, and an odd count means
// inside. It works for either winding and for concave outlines.
bool InsidePolygon(std::span<const Vec2> polygon, Vec2 p) {
  bool inside = false;
  // j trails i by one and starts at the last point, so the closing edge is tested first. For an
  // empty polygon the start value wraps around, but the loop body does not run.
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Vec2 a = polygon[i], b = polygon[j];
    // The first half asks that the edge's ends lie on different sides of p's height. That also
    // rules out horizontal edges, so the division by b.y - a.y in the second half cannot be by
    // zero; the order of the two tests matters.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

// Projects p onto the line through a and b, then clamps to the segment. With a = (0,0), b = (2,0)
// and p = (5,4), t would be 2.5, becomes 1, and the distance is measured to b: 5.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = ab.SqrLength();
  // A zero-length segment takes t = 0, so the result is the distance to a instead of a division by
  // zero.
  const float t = len2 > 0 ? std::clamp(Vec2::Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return Vec2::Distance(p, a + ab * t);
}

// A seed from the outline's shape, so two copies of the same ground piece look the same and
// the picture is the same on every run.
uint64_t ShapeSeed(std::span<const Vec2> points) {
  // The hash takes the points in order, so the same outline listed from another starting corner
  // gets another seed.
  uint64_t h = 1469598103934665603ull;
  for (Vec2 p : points) {
    for (float v : {p.x, p.y}) {
      // Coordinates are rounded to 1/64 of a unit, so 0.5 counts as 32, and float noise that
      // rounds to the same step leaves the seed unchanged. Going through a signed integer first
      // keeps negative coordinates well defined when cast to unsigned.
      h ^= static_cast<uint64_t>(static_cast<int64_t>(std::lround(v * 64.f)));
      h *= 1099511628211ull;
    }
  }
  return h;
}

// The band hanging `thickness` below a run of top edges: the run itself, then the run shifted
// straight down, backwards. Straight down (not along each normal) keeps neighbouring slopes
// joined without gaps or overlaps at their shared corner.
std::vector<Vec2> BandBelow(const std::vector<Vec2>& run, float thickness) {
  // A run of k points gives 2k. For (0,1), (2,1) and thickness 0.25 the band is (0,1), (2,1),
  // (2,0.75), (0,0.75); walking the lower side backwards keeps the outline from crossing itself.
  std::vector<Vec2> band = run;
  for (auto it = run.rbegin(); it != run.rend(); ++it) band.push_back(*it - Vec2{0, thickness});
  return band;
}

// Centred on the origin and counter-clockwise from the lower left corner, so SignedArea is
// positive for a positive size. A size of 4 x 2 starts at (-2,-1).
std::vector<Vec2> RectPoints(Vec2 size) {
  const Vec2 h = size * 0.5f;
  return {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
}

// A rectangle of `length` x `width` starting at `from` and running along `degrees`.
std::vector<Vec2> Bar(Vec2 from, float degrees, float length, float width) {
  // across is half the width, so `from` is the middle of the bar's short side, not a corner. At 0
  // degrees, from (0,-0.15) with length 0.5 and width 0.15, the corners span x 0 to 0.5 and y
  // -0.225 to -0.075.
  const Vec2 along = Rotate({1, 0}, degrees), across = Rotate({0, 1}, degrees) * (width * 0.5f);
  const Vec2 to = from + along * length;
  return {from - across, to - across, to + across, from + across};
}

// Alternates tips at `outer` and notches at `inner` around the origin, starting with a tip at
// startDegrees. Neighbouring vertices are 180 / points degrees apart, so a star of 4 has 8
// vertices at steps of 45 degrees.
std::vector<Vec2> Star(int points, float outer, float inner, float startDegrees) {
  std::vector<Vec2> out;
  for (int i = 0; i < points * 2; ++i) {
    const float r = i % 2 == 0 ? outer : inner;
    const float a = startDegrees + 180.f * static_cast<float>(i) / static_cast<float>(points);
    out.push_back(Rotate({r, 0}, a));
  }
  return out;
}

// A toDark of 0 keeps the colour and 1 gives the pad base's dark, so 0.55 lands a little past
// halfway.
Color Dim(Color c, float toDark) {
  return Color::Lerp(c, Palette::kPadBaseDark, toDark);
}

}  // namespace

// ---- Ground ---------------------------------------------------------------------------------

std::vector<int> WalkableEdges(std::span<const Vec2> polygon, float minNormalY) {
  // Collects indices in ascending order; index i stands for the edge from point i to point i + 1,
  // with the last edge returning to point 0.
  std::vector<int> out;
  const size_t n = polygon.size();
  if (n < 3) return out;
  // Outward is to the right of each edge for counter-clockwise outlines, to the left otherwise.
  const float side = SignedArea(polygon) >= 0 ? 1.f : -1.f;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 d = polygon[(i + 1) % n] - polygon[i];
    const float len = d.Length();
    // Repeated points make an edge with no direction. Skipping it avoids dividing by its length,
    // and it counts as not walkable.
    if (len < 1e-5f) continue;
    // Turns the edge by a quarter and scales it to length 1. The top of a counter-clockwise unit
    // square has d = (-1, 0), which gives the normal (0, 1).
    const Vec2 normal = Vec2{d.y, -d.x} * (side / len);
    // The y of a unit normal is the cosine of the slope, so a minNormalY of 0.5 accepts edges up
    // to 60 degrees from level and rejects walls and undersides.
    if (normal.y >= minNormalY) out.push_back(static_cast<int>(i));
  }
  return out;
}

// Stacks the ground in five steps above the base order: body 0, stones 1, rim shadow 2, rim 3 and
// shine 4. The points are taken in the object's own space, and either winding works.
GroundArt AddGroundArt(GameObject& object, std::span<const Vec2> polygon, const GroundArtDef& def) {
  GroundArt art;
  const size_t n = polygon.size();
  // With fewer than three points nothing is added, and the returned art has no body, so callers
  // that may pass such an outline must check for that.
  if (n < 3) return art;
  const Bounds box = Bounds::Of(polygon);
  const int order = def.sortingOrder;

  art.body = &AddShape(object, {.kind = ShapeKind::Polygon,
                                .points = std::vector<Vec2>(polygon.begin(), polygon.end()),
                                .color = Palette::kGroundBottom,
                                .color2 = Palette::kGroundTop,
                                .gradient = Gradient::Vertical,
                                .outlineWidth = def.outlineWidth,
                                .outlineColor = Palette::kGroundEdge,
                                .sortingLayer = def.sortingLayer,
                                .sortingOrder = order});

  // Runs of consecutive walkable edges, so a rim follows a bumpy top as one band.
  std::vector<bool> walkable(n, false);
  // Turns the list of edge indices into one flag per edge, so the walk below can ask about an edge
  // by its number.
  for (int e : WalkableEdges(polygon, def.minRimNormalY)) walkable[static_cast<size_t>(e)] = true;
  std::vector<std::vector<Vec2>> runs;
  // Starting on an edge that is not walkable keeps a run that passes the end of the point list in
  // one piece. With 4 edges of which 3 and 0 are walkable, start becomes 1 and the walk visits 2,
  // 3, 0, 1, so 3 and 0 form one run.
  size_t start = 0;
  while (start < n && walkable[start]) ++start;  // begin just after a run could end
  // If all edges are flagged walkable, start reaches n and no run is collected, so the piece gets
  // no rim.
  if (start < n) {
    std::vector<Vec2> run;
    // k goes up to n so that the walk ends on the start edge itself. That edge is not walkable and
    // therefore closes a run that is still open.
    for (size_t k = 1; k <= n; ++k) {
      const size_t e = (start + k) % n;
      if (walkable[e]) {
        // The first edge of a run adds both its ends and later ones add just their far end, so
        // shared corners appear once.
        if (run.empty()) run.push_back(polygon[e]);
        run.push_back(polygon[(e + 1) % n]);
      } else if (!run.empty()) {
        runs.push_back(std::move(run));
        // A moved-from vector is valid, but its contents are unspecified; clearing it makes sure
        // the next run starts empty.
        run.clear();
      }
    }
    if (!run.empty()) runs.push_back(std::move(run));
  }

  // A thin platform keeps a visible body under its rim.
  const float t = std::min(def.rimThickness, box.size().y * 0.35f);
  // The three bands share the run as their top side and differ in depth, so they must be stacked
  // from deepest to shallowest or the shadow would cover the rim.
  for (const std::vector<Vec2>& run : runs) {
    // The shadow is 2.6 t deep and the rim above it covers the first t, which leaves 1.6 t of the
    // fade in view.
    art.extra.push_back(&AddShape(object, {.kind = ShapeKind::Polygon,
                                           .points = BandBelow(run, t * 2.6f),
                                           .color = Palette::kGroundRimShadow.WithAlpha(0),
                                           .color2 = Palette::kGroundRimShadow,
                                           .gradient = Gradient::Vertical,
                                           .sortingLayer = def.sortingLayer,
                                           .sortingOrder = order + 2}));
    // Rims are kept apart from `extra`, so a caller can reach them without picking them out of the
    // shadows, shines and stones.
    art.rims.push_back(&AddShape(object, {.kind = ShapeKind::Polygon,
                                          .points = BandBelow(run, t),
                                          .color = Palette::kGroundRim,
                                          .sortingLayer = def.sortingLayer,
                                          .sortingOrder = order + 3}));
    art.extra.push_back(&AddShape(object, {.kind = ShapeKind::Polygon,
                                           .points = BandBelow(run, t * 0.3f),
                                           .color = Palette::kGroundRimShine,
                                           .sortingLayer = def.sortingLayer,
                                           .sortingOrder = order + 4}));
  }

  if (def.stones) {
    // Faint stones set into the slate, away from the edges, fading with depth like the body.
    Random random(ShapeSeed(polygon));
    // Clockwise outlines have a negative signed area, which would otherwise clamp the stone count
    // to 0.
    const float area = std::abs(SignedArea(polygon));
    // About one stone per 3.3 square units: an area of 20 asks for 6, an area under 3.4 asks for
    // none, and the cap of 40 is reached at about 134.
    const int wanted = std::clamp(static_cast<int>(area * 0.3f), 0, 40);
    int placed = 0;
    // Random spots can miss, so there are up to six tries per wanted stone. The limit ends the
    // loop on thin or jagged ground where few spots pass, and such a piece simply gets fewer
    // stones.
    for (int attempt = 0; attempt < wanted * 6 && placed < wanted; ++attempt) {
      // Braced initialisers are evaluated left to right, so x is drawn before y on any compiler.
      // The picture depends on this order of draws.
      const Vec2 p{random.Range(box.min.x, box.max.x), random.Range(box.min.y, box.max.y)};
      // Drawn before the inside test, so a rejected spot uses up its radius too. Adding, removing
      // or moving a draw in this loop changes the stones that follow.
      const float r = random.Range(0.04f, 0.11f);
      // The box around a sloped or concave outline also holds points outside it.
      if (!InsidePolygon(polygon, p)) continue;
      float clearance = 1e9f;
      for (size_t i = 0; i < n; ++i)
        clearance = std::min(clearance, DistanceToSegment(p, polygon[i], polygon[(i + 1) % n]));
      // Keeps the whole stone clear of the outline and, with 3 t against the shadow's depth of 2.6
      // t, below the rim's shadow. For r = 0.05, t = 0.1 and an outline of 0.04 the centre must be
      // 0.39 from the nearest edge.
      if (clearance < r + t * 3 + def.outlineWidth) continue;
      // Runs from 0 at the bottom of the box to 1 at its top and scales the stone's alpha, so low
      // stones nearly vanish. The check for a flat box avoids dividing by zero.
      const float depth = box.size().y > 0 ? (p.y - box.min.y) / box.size().y : 1.f;
      const float squash = random.Range(0.55f, 0.8f);
      std::vector<Vec2> stone;
      // Ten points at steps of 36 degrees close the circle; flattening y to between 55 and 80
      // percent turns it into an ellipse lying level.
      for (int k = 0; k < 10; ++k) {
        const float a = 36.f * static_cast<float>(k);
        const Vec2 u = Rotate({r, 0}, a);
        stone.push_back(p + Vec2{u.x, u.y * squash});
      }
      art.extra.push_back(&AddShape(
          object, {.kind = ShapeKind::Polygon,
                   .points = std::move(stone),
                   .color = Palette::kGroundStone.WithAlpha(Palette::kGroundStone.a * depth),
                   .sortingLayer = def.sortingLayer,
                   .sortingOrder = order + 1}));
      // Counts accepted stones, unlike `attempt`, so rejected spots do not lower the number
      // wanted.
      ++placed;
    }
  }
  return art;
}

// The rectangle is centred on the object and goes through the polygon overload, so the rim, shadow
// and stones follow the same rules. Two rectangles of equal size share a seed and get the same
// stone positions.
GroundArt AddGroundArt(GameObject& object, Vec2 size, const GroundArtDef& def) {
  const std::vector<Vec2> points = RectPoints(size);
  return AddGroundArt(object, points, def);
}

// ---- Boxes ----------------------------------------------------------------------------------

BoxArt AddBoxArt(GameObject& object, Vec2 size, const PieceDef& def) {
  BoxArt art;
  const Vec2 h = size * 0.5f;
  // Trim is scaled by the shorter side, so a long crate gets frames and rivets of even width and
  // not stretched ones. A 2 x 1 crate has m = 1, a frame of 0.14 and a recess of 1.72 x 0.72.
  const float m = std::min(size.x, size.y);
  const float frame = 0.14f * m;
  const SortingLayer layer = def.sortingLayer;
  const int o = def.sortingOrder;

  art.body = &AddShape(object, {.kind = ShapeKind::RoundedRect,
                                .size = size,
                                .cornerRadius = 0.09f * m,
                                .color = Palette::kCrateWood,
                                .color2 = Palette::kCrateWoodLight,
                                .gradient = Gradient::Vertical,
                                .outlineWidth = 0.05f * m,
                                .outlineColor = Palette::kCrateOutline,
                                .sortingLayer = layer,
                                .sortingOrder = o});
  // The recessed middle, made of three planks.
  const Vec2 inner = size - Vec2{frame, frame} * 2;
  AddShape(object, {.kind = ShapeKind::RoundedRect,
                    .size = inner,
                    .cornerRadius = 0.03f * m,
                    .color = Palette::kCrateWoodDark,
                    .color2 = Palette::kCrateWood,
                    .gradient = Gradient::Vertical,
                    .outlineWidth = 0.025f * m,
                    .outlineColor = Palette::kCrateOutline.WithAlpha(0.8f),
                    .sortingLayer = layer,
                    .sortingOrder = o + 1});
  for (int k = 1; k <= 2; ++k) {
    // Two seams at one and two thirds of the recess make three equal planks. With inner.y = 0.72
    // they lie at y = -0.12 and 0.12.
    const float y = -inner.y * 0.5f + inner.y * static_cast<float>(k) / 3.f;
    AddShape(object, {.kind = ShapeKind::Rect,
                      .size = {inner.x, 0.02f * m},
                      .offset = {0, y},
                      .color = Palette::kCrateOutline.WithAlpha(0.45f),
                      .sortingLayer = layer,
                      .sortingOrder = o + 1});
  }
  // The diagonal brace, corner to corner across the recess.
  const Vec2 a{-inner.x * 0.5f, -inner.y * 0.5f}, b{inner.x * 0.5f, inner.y * 0.5f};
  const float brace = 0.15f * m;
  // dx is the brace's width measured along the level sides of the recess. The square root converts
  // from a width across the slope, and the 0.5 makes that about half of `brace`. For a square
  // recess dx is about 0.106 m. inner.y is a divisor here, so the crate's height must not be zero.
  const float dx = brace * 0.5f * std::sqrt(1 + (inner.x * inner.x) / (inner.y * inner.y));
  // Both ends of the parallelogram are level and lie on the recess's bottom and top sides, so the
  // brace fills the corners without poking into the frame.
  AddShape(object, {.kind = ShapeKind::Polygon,
                    .points = {{a.x, a.y}, {a.x + dx, a.y}, {b.x, b.y}, {b.x - dx, b.y}},
                    .color = Palette::kCrateWood,
                    .color2 = Palette::kCrateWoodLight,
                    .gradient = Gradient::Vertical,
                    .outlineWidth = 0.022f * m,
                    .outlineColor = Palette::kCrateOutline,
                    .sortingLayer = layer,
                    .sortingOrder = o + 2});
  // Steel corner caps with a rivet each.
  const float cap = 0.2f * m;
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      // Moving the centre in by half a cap puts the cap's outer sides flush with the crate. On a 1
      // x 1 crate the cap is 0.2 wide and its centre is at 0.4 on both axes.
      const Vec2 c{static_cast<float>(sx) * (h.x - cap * 0.5f),
                   static_cast<float>(sy) * (h.y - cap * 0.5f)};
      AddShape(object, {.kind = ShapeKind::RoundedRect,
                        .size = {cap, cap},
                        .cornerRadius = 0.05f * m,
                        .offset = c,
                        .color = Palette::kCrateMetalDark,
                        .color2 = Palette::kCrateMetal,
                        .gradient = Gradient::Vertical,
                        .outlineWidth = 0.02f * m,
                        .outlineColor = Palette::kCrateOutline,
                        .sortingLayer = layer,
                        .sortingOrder = o + 3});
      AddShape(object, {.kind = ShapeKind::Circle,
                        .radius = 0.028f * m,
                        .offset = c,
                        .color = Palette::kMagnetPlate,
                        .sortingLayer = layer,
                        .sortingOrder = o + 4});
    }
  // The magnet plate across the top: steel, a red and a blue pole, a groove between them.
  const float plateH = 0.17f * m, plateW = size.x * 0.56f;
  // Leaves a gap of 0.015 m under the crate's top side. On a 1 x 1 crate the plate is 0.17 high,
  // centred at y = 0.4, and reaches from 0.315 to 0.485.
  const Vec2 plateAt{0, h.y - plateH * 0.5f - 0.015f * m};
  // Sits above the caps in the stack. The plate's address is returned beside the body's; the poles
  // and the groove on it are separate shapes that callers do not get.
  art.plate = &AddShape(object, {.kind = ShapeKind::RoundedRect,
                                 .size = {plateW, plateH},
                                 .cornerRadius = 0.045f * m,
                                 .offset = plateAt,
                                 .color = Palette::kMagnetPlateDark,
                                 .color2 = Palette::kMagnetPlate,
                                 .gradient = Gradient::Vertical,
                                 .outlineWidth = 0.022f * m,
                                 .outlineColor = Palette::kCrateOutline,
                                 .sortingLayer = layer,
                                 .sortingOrder = o + 5});
  // Sizes follow the plate's width, while the margins use m. On a 1 x 1 crate the plate is 0.56
  // wide, a pole 0.123, and the pole centres lie at -0.183 and 0.183.
  const float pole = plateW * 0.22f;
  for (int s : {-1, 1}) {
    AddShape(object,
             {.kind = ShapeKind::RoundedRect,
              .size = {pole, plateH * 0.56f},
              .cornerRadius = 0.025f * m,
              .offset = plateAt +
                        Vec2{static_cast<float>(s) * (plateW * 0.5f - pole * 0.5f - 0.035f * m), 0},
              .color = s < 0 ? Palette::kMagnetNorth : Palette::kMagnetSouth,
              .sortingLayer = layer,
              .sortingOrder = o + 6});
  }
  // The 0.14 m is four margins of 0.035 m: one outside each pole and one between each pole and the
  // groove. On a 1 x 1 crate this leaves a groove 0.174 wide. Change the pole offset above and
  // this width together.
  AddShape(object, {.kind = ShapeKind::Rect,
                    .size = {plateW - pole * 2 - 0.14f * m, 0.025f * m},
                    .offset = plateAt,
                    .color = Palette::kMagnetPlateDark,
                    .sortingLayer = layer,
                    .sortingOrder = o + 6});
  return art;
}

// ---- Beams ----------------------------------------------------------------------------------

std::string_view BeamKindName(BeamKind kind) {
  // The views point at string literals, so they stay valid for the whole run. There is no default
  // case, which lets a compiler warn when a new kind is left out; a value outside the listed kinds
  // falls through to "Beam".
  switch (kind) {
    case BeamKind::Emitter:
      return "Emitter";
    case BeamKind::LaserSwitch:
      return "LaserSwitch";
    case BeamKind::Tether:
      return "Tether";
    case BeamKind::RedLaser:
      return "RedLaser";
    case BeamKind::GreenLaser:
      return "GreenLaser";
    case BeamKind::AlienSight:
      return "AlienSight";
  }
  return "Beam";
}

LineDef BeamStyle(BeamKind kind) {
  // One row per beam kind, in the order width, hot colour, colour, pattern, pattern length, glow
  // width. The rows below are filled by position, so reordering these fields would change their
  // meaning.
  struct Style {
    float width;
    Color hot, color;
    LinePattern pattern;
    float period, glow;
  };
  // The lambda is called on the spot, so the switch can return a whole row and `using namespace
  // Palette` stays confined to it.
  auto style = [&]() -> Style {
    using namespace Palette;
    switch (kind) {
      case BeamKind::Emitter:
        return {0.1f, kBeamEmitterHot, kBeamEmitter, LinePattern::Solid, 0, 0.26f};
      case BeamKind::LaserSwitch:
        return {0.09f, kBeamSwitchHot, kBeamSwitch, LinePattern::Dashed, 0.8f, 0.22f};
      case BeamKind::Tether:
        return {0.13f, kBeamTetherHot, kBeamTether, LinePattern::Dotted, 0.3f, 0.2f};
      case BeamKind::RedLaser:
        return {0.18f, kBeamRedHot, kBeamRed, LinePattern::Chevrons, 0.34f, 0.2f};
      case BeamKind::GreenLaser:
        return {0.09f, kBeamGreenHot, kBeamGreen, LinePattern::Dashed, 0.2f, 0.22f};
      case BeamKind::AlienSight:
        return {0.07f, kBeamAlienHot, kBeamAlien, LinePattern::Dotted, 0.13f, 0.18f};
    }
    // Reached for a value outside the listed kinds: a plain white line without glow or pattern
    // length, instead of reading an unset style.
    return {0.1f, Color::White(), Color::White(), LinePattern::Solid, 0, 0};
  }();
  // The hot colour sits at the source and cools toward the far end.
  return LineDef{.width = style.width,
                 .startColor = Color::Lerp(style.hot, style.color, 0.35f),
                 .endColor = style.color,
                 .glowWidth = style.glow,
                 .glowColor = style.color.WithAlpha(0.42f),
                 .pattern = style.pattern,
                 .patternLength = style.period,
                 .glows = true,
                 .sortingLayer = SortingLayer::Effects,
                 .sortingOrder = 0};
}

// Speeds are in units per second, since BeamFlow multiplies them by the frame time: 1.2 moves the
// pattern by 0.02 in a frame of 1/60 s. A speed of 0 tells AddBeamArt to leave the flow component
// out, as for the solid Emitter line.
float BeamFlowSpeed(BeamKind kind) {
  switch (kind) {
    case BeamKind::Emitter:
      return 0;
    case BeamKind::LaserSwitch:
      return 1.2f;
    case BeamKind::Tether:
      return 0.6f;
    case BeamKind::RedLaser:
      return 1.4f;
    case BeamKind::GreenLaser:
      return 0.9f;
    case BeamKind::AlienSight:
      return 0.8f;
  }
  return 0;
}

// Advances the pattern offset by speed times frame time. The line's geometry is left alone, so
// whoever places the beam's ends can do so independently.
void BeamFlow::Update() {
  // An explicit `line` wins; without one, the LineRenderer on the same object is used. That lets a
  // BeamFlow drive a line on another object.
  LineRenderer* lr = line ? line.Get() : GetComponent<LineRenderer>();
  if (!lr || speed == 0) return;
  // The pattern repeats after one period, so wrapping does not show. fmod keeps the sign, so a
  // negative speed gives offsets between -period and 0. The period must not be zero, because fmod
  // would then give NaN.
  const float period = lr->PatternPeriod();
  // Wrapped, so hours of play never lose float precision.
  lr->settings.patternOffset =
      std::fmod(lr->settings.patternOffset + speed * scene().time().deltaTime(), period);
}

// The LineRenderer goes on first because the flow needs a reference to it. The returned renderer
// is what a caller uses to adjust the line.
LineRenderer& AddBeamArt(GameObject& object, BeamKind kind) {
  LineRenderer& lr = object.AddComponent<LineRenderer>(BeamStyle(kind));
  if (const float speed = BeamFlowSpeed(kind); speed != 0) {
    BeamFlow& flow = object.AddComponent<BeamFlow>();
    flow.line = lr;
    flow.speed = speed;
  }
  return lr;
}

// ---- Pads -----------------------------------------------------------------------------------

PadArt& AddPadArt(GameObject& object, const PadArtDef& def) {
  // The housing takes the lower 60 percent of the height and the plate the upper 50, so they
  // overlap by a tenth. With h = 0.4 the housing spans y -0.2 to 0.04 and the plate 0 to 0.2,
  // which leaves 0.16 of the plate showing.
  const float w = def.size.x, h = def.size.y;
  const SortingLayer layer = def.sortingLayer;
  const int o = def.sortingOrder;
  const float housingH = h * 0.6f, plateH = h * 0.5f;
  const float housingY = -h * 0.5f + housingH * 0.5f;
  const float plateY = h * 0.5f - plateH * 0.5f;

  // `pad`, and `plate` and `shine` below, are references held while more components are added to
  // the same object. This relies on components keeping their address as the object grows.
  PadArt& pad = object.AddComponent<PadArt>();
  // Keeps its own copy of the def, because Apply and LateUpdate need the stripe colour, depth and
  // speed after this call. The depth is then replaced by the clamped one; with h = 0.4 it is at
  // most 0.16.
  pad.def_ = def;
  // The plate can sink no further than until it is flush with the housing.
  pad.def_.sinkDepth = std::clamp(def.sinkDepth, 0.f, h - housingH);

  // The plate first, so the housing in front hides the part that sinks into it.
  ShapeRenderer& plate = AddShape(object, {.kind = ShapeKind::RoundedRect,
                                           .size = {w - 0.14f, plateH},
                                           .cornerRadius = std::min(0.05f, plateH * 0.4f),
                                           .offset = {0, plateY},
                                           .color = Palette::kPadPlateDark,
                                           .color2 = Palette::kPadPlate,
                                           .gradient = Gradient::Vertical,
                                           .outlineWidth = 0.03f,
                                           .outlineColor = Palette::kDoorFrame,
                                           .sortingLayer = layer,
                                           .sortingOrder = o});
  // The shine lies 0.045 below the plate's top side and must sink along with it, so it is
  // registered as a moving part too.
  const float shineY = h * 0.5f - 0.045f;
  ShapeRenderer& shine = AddShape(object, {.kind = ShapeKind::RoundedRect,
                                           .size = {w - 0.3f, 0.03f},
                                           .cornerRadius = 0.015f,
                                           .offset = {0, shineY},
                                           .color = Color::White().WithAlpha(0.45f),
                                           .sortingLayer = layer,
                                           .sortingOrder = o + 1});
  // plate_ and restY_ run in parallel: entry i of restY_ is the resting height of entry i of
  // plate_. A new moving part needs an entry in both.
  pad.plate_ = {plate, shine};
  pad.restY_ = {plateY, shineY};

  AddShape(object, {.kind = ShapeKind::RoundedRect,
                    .size = {w, housingH},
                    .cornerRadius = std::min(0.06f, housingH * 0.4f),
                    .offset = {0, housingY},
                    .color = Palette::kPadBaseDark,
                    .color2 = Palette::kPadBase,
                    .gradient = Gradient::Vertical,
                    .outlineWidth = 0.035f,
                    .outlineColor = Palette::kDoorFrame,
                    .sortingLayer = layer,
                    .sortingOrder = o + 2});
  for (int s : {-1, 1})
    AddShape(object, {.kind = ShapeKind::Circle,
                      .radius = std::min(0.035f, housingH * 0.2f),
                      .offset = {static_cast<float>(s) * (w * 0.5f - 0.09f), housingY},
                      .color = Palette::kDoorRivet,
                      .sortingLayer = layer,
                      .sortingOrder = o + 3});
  // The strip starts dim; Apply sets its colour, glow width and glow flag from then on, so
  // changing those here has no lasting effect. The height is kept to at least 0.02 so the strip
  // stays visible on a flat pad.
  pad.light_ = AddShape(object, {.kind = ShapeKind::RoundedRect,
                                 .size = {w - 0.36f, std::max(housingH * 0.3f, 0.02f)},
                                 .cornerRadius = housingH * 0.15f,
                                 .offset = {0, housingY},
                                 .color = Dim(def.stripe, 0.55f),
                                 .glowColor = def.stripe.WithAlpha(0.5f),
                                 .sortingLayer = layer,
                                 .sortingOrder = o + 3});
  // Brings the shapes in line with sink_ at once, so the first picture does not depend on a
  // LateUpdate having run. It must come after plate_, restY_ and light_ are filled.
  pad.Apply();
  return pad;
}

// Puts the plate straight at the end that `pressed` calls for, without the travel LateUpdate would
// show. Set `pressed` first.
void PadArt::Snap() {
  sink_ = pressed ? def_.sinkDepth : 0.f;
  Apply();
}

// Moves sink_ toward its target at a constant speed and then redraws. Reversing `pressed` midway
// turns the plate around from where it is.
void PadArt::LateUpdate() {
  const float target = pressed ? def_.sinkDepth : 0.f;
  const float step = def_.sinkSpeed * scene().time().deltaTime();
  // min and max stop the step at the target, so a long frame cannot overshoot. With depth 0.1,
  // sink_ at 0.095 and a step of 0.01, the result is 0.1; at the target the value stays put.
  sink_ = sink_ < target ? std::min(target, sink_ + step) : std::max(target, sink_ - step);
  Apply();
}

// Derives the look entirely from sink_, the resting heights and the def. Offsets are computed from
// restY_ and not from the current offset, so repeated calls do not add up.
void PadArt::Apply() {
  for (size_t i = 0; i < plate_.size(); ++i)
    if (ShapeRenderer* s = plate_[i].Get()) s->settings.offset.y = restY_[i] - sink_;
  if (ShapeRenderer* light = light_.Get()) {
    // The light follows the plate's real travel, not the flag. A pad with no depth has no travel
    // to measure and would divide by zero, so there the flag switches the light fully on or off.
    const float lit = def_.sinkDepth > 0 ? sink_ / def_.sinkDepth : (pressed ? 1.f : 0.f);
    light->settings.color = Color::Lerp(Dim(def_.stripe, 0.55f), def_.stripe, lit);
    light->settings.glowWidth = 0.14f * lit;
    // Strictly above half: with a depth of 0.1 and sink_ at 0.05, lit is 0.5, the glow is 0.07
    // wide and post-processing is still off.
    light->settings.glows = lit > 0.5f;
  }
}

// ---- Doors ----------------------------------------------------------------------------------

DoorArt AddDoorArt(GameObject& object, Vec2 size, Color stripe, const PieceDef& def) {
  DoorArt art;
  const SortingLayer layer = def.sortingLayer;
  const int o = def.sortingOrder;
  // A square door counts as upright. From here on, sizes are given as across and along, and v()
  // turns such a pair into x and y, so one layout serves both directions.
  const bool upright = size.y >= size.x;
  const float across = upright ? size.x : size.y, along = upright ? size.y : size.x;
  // Local helpers that swap axes for a lying door.
  auto v = [&](float a, float b) { return upright ? Vec2{a, b} : Vec2{b, a}; };

  art.panel = &AddShape(object, {.kind = ShapeKind::RoundedRect,
                                 .size = size,
                                 .cornerRadius = std::min(0.08f, across * 0.2f),
                                 .color = Palette::kDoorPanelDark,
                                 .color2 = Palette::kDoorPanel,
                                 .gradient = upright ? Gradient::Horizontal : Gradient::Vertical,
                                 .outlineWidth = 0.06f,
                                 .outlineColor = Palette::kDoorFrame,
                                 .sortingLayer = layer,
                                 .sortingOrder = o});
  // Reaches its limit of 0.12 when the door is 0.8 across; a door 0.5 across gets 0.075. The
  // inset, the bands, their rivets and the stripe are all measured from it.
  const float margin = std::min(0.12f, across * 0.15f);
  // Uses the panel's two colours in swapped order along the same gradient, which sets the inset
  // apart from the panel around it.
  AddShape(object, {.kind = ShapeKind::RoundedRect,
                    .size = size - Vec2{margin, margin} * 2,
                    .cornerRadius = std::min(0.05f, across * 0.1f),
                    .color = Palette::kDoorPanel,
                    .color2 = Palette::kDoorPanelDark,
                    .gradient = upright ? Gradient::Horizontal : Gradient::Vertical,
                    .outlineWidth = 0.025f,
                    .outlineColor = Palette::kDoorFrame.WithAlpha(0.8f),
                    .sortingLayer = layer,
                    .sortingOrder = o + 1});
  // Steel bands across the panel, about one per unit, riveted at both ends.
  const int bands = std::max(2, static_cast<int>(std::round(along / 1.1f)));
  for (int k = 0; k < bands; ++k) {
    // Centres each band in its own equal share of the length. A door 3.3 long gets 3 bands, with t
    // at 1/6, 1/2 and 5/6, so they lie at -1.1, 0 and 1.1.
    const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(bands);
    const float at = -along * 0.5f + along * t;
    AddShape(object, {.kind = ShapeKind::RoundedRect,
                      .size = v(across - margin * 1.2f, std::min(0.14f, along * 0.08f)),
                      .cornerRadius = 0.03f,
                      .offset = v(0, at),
                      .color = Palette::kDoorPanel,
                      .color2 = Palette::kDoorRivet,
                      .gradient = Gradient::Vertical,
                      .outlineWidth = 0.02f,
                      .outlineColor = Palette::kDoorFrame,
                      .sortingLayer = layer,
                      .sortingOrder = o + 2});
    // The rivets sit within the band's ends: for a door 0.5 across, the band reaches 0.205 from
    // the middle and the rivet centres lie at 0.156.
    for (int s : {-1, 1})
      AddShape(object, {.kind = ShapeKind::Circle,
                        .radius = std::min(0.035f, across * 0.06f),
                        .offset = v(static_cast<float>(s) * (across * 0.5f - margin * 1.25f), at),
                        .color = Palette::kDoorFrame,
                        .sortingLayer = layer,
                        .sortingOrder = o + 4});
  }
  // Runs over the bands but ends 1.5 margins short of the door at both ends, so a door 0.5 x 3
  // gets a stripe 0.11 x 2.775. The length must stay above three margins. The stripe's address is
  // returned beside the panel's.
  art.stripe = &AddShape(object, {.kind = ShapeKind::RoundedRect,
                                  .size = v(across * 0.22f, along - margin * 3),
                                  .cornerRadius = across * 0.06f,
                                  .color = Dim(stripe, 0.15f),
                                  .color2 = stripe,
                                  .gradient = Gradient::Vertical,
                                  .outlineWidth = 0.02f,
                                  .outlineColor = Palette::kDoorFrame,
                                  .glowWidth = 0.07f,
                                  .glowColor = stripe.WithAlpha(0.3f),
                                  .sortingLayer = layer,
                                  .sortingOrder = o + 3,
                                  .glows = true});
  return art;
}

// ---- The gravity switch station -------------------------------------------------------------

AnimationSetPtr MakeSwitchStationAnimationSet() {
  // A clip of length 0 with a single key, so the state holds one constant on the channel. The
  // clip's name follows from the value: above 0 is "Moon".
  auto hold = [](float value) {
    return MakeClip({.name = value > 0 ? "Moon" : "Earth",
                     .length = 0,
                     .tracks = {AnimationTrack::ToChannel(kStationMoonChannel, {{0, value}})}});
  };
  // The two states hold 0 and 1 on the same channel, and the bool picks between them in both
  // directions. The in-between values that SwitchStationArt::LateUpdate turns into a crossfade
  // come from the transitions' duration. The state names must match the names in the transitions.
  return AnimationSetBuilder("switch station")
      .Bool("AnimatorMoonOn")
      .State({.name = "Earth", .clip = hold(0)})
      .State({.name = "Moon", .clip = hold(1)})
      .Transition({.from = "Earth",
                   .to = "Moon",
                   .conditions = {When::True("AnimatorMoonOn")},
                   .duration = 0.35f})
      .Transition({.from = "Moon",
                   .to = "Earth",
                   .conditions = {When::False("AnimatorMoonOn")},
                   .duration = 0.35f})
      .Build();
}

SwitchStationArt& AddSwitchStationArt(GameObject& object, const PieceDef& def) {
  const SortingLayer layer = def.sortingLayer;
  const int o = def.sortingOrder;
  const Color outline = Palette::kDoorFrame;
  // The return type is spelled out because plain deduction would drop the reference and yield a
  // copy, while orb_, land_ and craters_ must refer to the components themselves.
  auto shape = [&](ShapeDef d, int order) -> ShapeRenderer& {
    d.sortingLayer = layer;
    d.sortingOrder = o + order;
    return AddShape(object, std::move(d));
  };

  // Orbit ring behind the orb.
  const Vec2 orbAt{0, 1.32f};
  // The parts are placed upward from y = 0, the foot. The head ends at y = 1.1, exactly where the
  // orb of radius 0.22 around 1.32 begins, so moving one means moving the other.
  shape({.kind = ShapeKind::Circle,
         .radius = 0.3f,
         .offset = orbAt,
         .color = Color::Clear(),
         .outlineWidth = 0.025f,
         .outlineColor = Palette::kStationTrim.WithAlpha(0.55f)},
        0);
  // Foot, column, head.
  shape({.kind = ShapeKind::Polygon,
         .points = {{-0.5f, 0}, {0.5f, 0}, {0.34f, 0.24f}, {-0.34f, 0.24f}},
         .color = Palette::kStationBodyDark,
         .color2 = Palette::kStationBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f,
         .outlineColor = outline},
        1);
  // Spans y 0.22 to 0.94, so its lower end overlaps the foot, which reaches 0.24, and its upper
  // end goes behind the head, which starts at 0.86.
  shape({.kind = ShapeKind::RoundedRect,
         .size = {0.3f, 0.72f},
         .cornerRadius = 0.06f,
         .offset = {0, 0.58f},
         .color = Palette::kStationBody,
         .color2 = Palette::kStationBodyDark,
         .gradient = Gradient::Horizontal,
         .outlineWidth = 0.035f,
         .outlineColor = outline},
        1);
  shape({.kind = ShapeKind::RoundedRect,
         .size = {0.84f, 0.24f},
         .cornerRadius = 0.1f,
         .offset = {0, 0.98f},
         .color = Palette::kStationBodyDark,
         .color2 = Palette::kStationBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f,
         .outlineColor = outline},
        2);
  shape({.kind = ShapeKind::RoundedRect,
         .size = {0.6f, 0.05f},
         .cornerRadius = 0.025f,
         .offset = {0, 0.98f},
         .color = Palette::kUiAccent,
         .glowWidth = 0.06f,
         .glowColor = Palette::kUiAccent.WithAlpha(0.35f)},
        3);
  // Little arrows on the column: the station flips "down" and "up".
  for (int s : {-1, 1}) {
    // The sign of d flips the triangle. For s = 1 the base is at 0.705 and the tip at 0.775,
    // pointing up; for s = -1 the base is at 0.455 and the tip at 0.385, pointing down.
    const float y = 0.58f + static_cast<float>(s) * 0.16f, d = static_cast<float>(s) * 0.07f;
    shape({.kind = ShapeKind::Polygon,
           .points = {{-0.08f, y - d * 0.5f}, {0.08f, y - d * 0.5f}, {0, y + d * 0.5f}},
           .color = Palette::kStationTrim},
          2);
  }
  // The orb: the blue planet with green land in earth mode, the grey moon with craters in moon.
  ShapeRenderer& orb = shape({.kind = ShapeKind::Circle,
                              .radius = 0.22f,
                              .offset = orbAt,
                              .color = Palette::kStationEarth,
                              .outlineWidth = 0.025f,
                              .outlineColor = Palette::kStationTrim,
                              .glowWidth = 0.12f,
                              .glowColor = Palette::kStationGlow},
                             4);
  // Added once the orb exists; the land and crater lists are filled as their shapes are made.
  // LateUpdate reaches the shapes through these references.
  SwitchStationArt& art = object.AddComponent<SwitchStationArt>();
  art.orb_ = orb;
  // Pairs of offset from the orb's centre and radius. Offset length plus radius must stay below
  // 0.22 or a patch would stick out: the first one comes to about 0.17.
  const std::pair<Vec2, float> land[] = {{{-0.07f, 0.06f}, 0.08f}, {{0.09f, -0.07f}, 0.06f}};
  for (auto [at, r] : land)
    art.land_.push_back(shape({.kind = ShapeKind::Circle,
                               .radius = r,
                               .offset = orbAt + at,
                               .color = Palette::kStationEarthLand},
                              5));
  const std::pair<Vec2, float> craters[] = {
      {{-0.08f, 0.07f}, 0.055f}, {{0.09f, 0.02f}, 0.04f}, {{-0.02f, -0.1f}, 0.045f}};
  // Craters share order 5 with the land and start fully clear, so the station first appears in its
  // earth state.
  for (auto [at, r] : craters)
    art.craters_.push_back(shape({.kind = ShapeKind::Circle,
                                  .radius = r,
                                  .offset = orbAt + at,
                                  .color = Palette::kStationMoonCrater.WithAlpha(0)},
                                 5));
  // The highlight lies above land and craters and is not kept in the art, so it looks the same in
  // both states.
  shape({.kind = ShapeKind::Circle,
         .radius = 0.045f,
         .offset = orbAt + Vec2{0.09f, 0.1f},
         .color = Color::White().WithAlpha(0.7f)},
        6);
  // Goes on the same object as SwitchStationArt, because LateUpdate finds it through GetComponent.
  object.AddComponent<Animator>(MakeSwitchStationAnimationSet());
  return art;
}

void SwitchStationArt::LateUpdate() {
  const Animator* animator = GetComponent<Animator>();
  // Without an animator the value is 0, which shows the earth. The clamp matters because the value
  // is used directly as an alpha.
  shown_ = std::clamp(animator ? animator->Channel(kStationMoonChannel) : 0.f, 0.f, 1.f);
  if (ShapeRenderer* orb = orb_.Get())
    orb->settings.color = Color::Lerp(Palette::kStationEarth, Palette::kStationMoon, shown_);
  // Sets the alpha instead of scaling it, so an alpha chosen when the shape was built is
  // overwritten. At shown_ = 0.25 the land has 0.75 and the craters 0.25. Parts that no longer
  // exist are skipped.
  for (const Ref<ShapeRenderer>& s : land_)
    if (s) s->settings.color.a = 1 - shown_;
  for (const Ref<ShapeRenderer>& s : craters_)
    if (s) s->settings.color.a = shown_;
}

// ---- Enemies --------------------------------------------------------------------------------

void AddAlienArt(GameObject& object, Vec2 size, const PieceDef& def) {
  // Positions and box sizes go through at(), which scales x and y separately, while radii and
  // outlines use the shorter side. A stretched alien therefore keeps round eyes and even outlines.
  const float m = std::min(size.x, size.y);
  auto at = [&](float x, float y) { return Vec2{x * size.x, y * size.y}; };
  auto shape = [&](ShapeDef d, int order) {
    d.sortingLayer = def.sortingLayer;
    d.sortingOrder = def.sortingOrder + order;
    AddShape(object, std::move(d));
  };
  const Color outline = Palette::kAlienOutline;
  // Antennae behind the head, their tips glowing.
  for (int s : {-1, 1}) {
    const float sx = static_cast<float>(s);
    const Vec2 root = at(0.13f * sx, 0.24f), tip = at(0.26f * sx, 0.42f);
    const Vec2 across = (tip - root).Normalized();
    // A quarter turn of the antenna's direction, scaled to half its width, so the stalk is equally
    // thick whatever its slope. In a 1 x 1 alien the right one gets about (-0.020, 0.015).
    const Vec2 n = Vec2{-across.y, across.x} * (0.025f * m);
    shape({.kind = ShapeKind::Polygon,
           .points = {root - n, tip - n, tip + n, root + n},
           .color = Palette::kAlienBodyDark,
           .outlineWidth = 0.015f * m,
           .outlineColor = outline},
          0);
    shape({.kind = ShapeKind::Circle,
           .radius = 0.06f * m,
           .offset = tip,
           .color = Palette::kAlienAntenna,
           .outlineWidth = 0.018f * m,
           .outlineColor = outline,
           .glowWidth = 0.09f * m,
           .glowColor = Palette::kAlienAntenna.WithAlpha(0.5f),
           .glows = true},
          1);
  }
  // The feet reach from -0.48 to -0.35 of the height and the body, one order higher, starts at
  // -0.38, so their upper edges are tucked behind it.
  for (int s : {-1, 1})
    shape({.kind = ShapeKind::RoundedRect,
           .size = at(0.24f, 0.13f),
           .cornerRadius = 0.06f * m,
           .offset = at(0.2f * static_cast<float>(s), -0.415f),
           .color = Palette::kAlienBodyDark,
           .outlineWidth = 0.03f * m,
           .outlineColor = outline},
          1);
  shape({.kind = ShapeKind::RoundedRect,
         .size = at(0.86f, 0.72f),
         .cornerRadius = 0.34f * m,
         .offset = at(0, -0.02f),
         .color = Palette::kAlienBodyDark,
         .color2 = Palette::kAlienBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f * m,
         .outlineColor = outline},
        2);
  shape({.kind = ShapeKind::RoundedRect,
         .size = at(0.5f, 0.22f),
         .cornerRadius = 0.1f * m,
         .offset = at(0, -0.22f),
         .color = Palette::kAlienBelly.WithAlpha(0.55f)},
        3);
  // Spots on the dome.
  constexpr Vec3 kSpots[] = {
      {-0.26f, 0.1f, 0.045f}, {0.27f, 0.16f, 0.035f}, {-0.18f, 0.24f, 0.03f}};
  // The Vec3 entries are not points in space: the third value is the spot's radius as a fraction
  // of m.
  for (auto [x, y, r] : kSpots)
    shape({.kind = ShapeKind::Circle,
           .radius = r * m,
           .offset = at(x, y),
           .color = Palette::kAlienBelly.WithAlpha(0.5f)},
          3);
  shape({.kind = ShapeKind::Circle,
         .radius = 0.2f * m,
         .offset = at(0, 0.05f),
         .color = Palette::kAlienEye,
         .outlineWidth = 0.03f * m,
         .outlineColor = outline},
        4);
  // Shifted from the eye's centre at (0, 0.05), which gives the eye a sideways look. In a 1 x 1
  // alien its farthest point is about 0.135 from that centre, inside the eye's radius of 0.2.
  shape({.kind = ShapeKind::Circle,
         .radius = 0.095f * m,
         .offset = at(0.035f, 0.03f),
         .color = Palette::kAlienPupil},
        5);
  shape({.kind = ShapeKind::Circle,
         .radius = 0.035f * m,
         .offset = at(0.07f, 0.085f),
         .color = Color::White()},
        6);
  // A small grin under the eye.
  shape({.kind = ShapeKind::Polygon,
         .points = {at(-0.09f, -0.2f), at(0.09f, -0.2f), at(0.06f, -0.25f), at(0, -0.265f),
                    at(-0.06f, -0.25f)},
         .color = Palette::kAlienOutline},
        6);
}

void AddTurretArt(GameObject& object, float aimDegrees, const PieceDef& def) {
  auto shape = [&](ShapeDef d, int order) {
    d.sortingLayer = def.sortingLayer;
    d.sortingOrder = def.sortingOrder + order;
    AddShape(object, std::move(d));
  };
  const Color outline = Palette::kTurretOutline;
  // Dimensions are fixed, not scaled by a size. The barrel, muzzle, dome and eye are placed from
  // this point; aimDegrees turns just the barrel and muzzle around it, with 0 pointing along +x.
  const Vec2 pivot{0, -0.15f};
  // Barrel with a muzzle ring, under the dome so its root is hidden.
  shape({.kind = ShapeKind::Polygon,
         .points = Bar(pivot, aimDegrees, 0.5f, 0.15f),
         .color = Palette::kTurretBarrel,
         .outlineWidth = 0.03f,
         .outlineColor = outline},
        0);
  // Starts 0.38 along the barrel and is 0.12 long, so it ends flush with the barrel at 0.5. Change
  // the three numbers together.
  shape({.kind = ShapeKind::Polygon,
         .points = Bar(pivot + Rotate({0.38f, 0}, aimDegrees), aimDegrees, 0.12f, 0.21f),
         .color = Palette::kTurretBodyDark,
         .outlineWidth = 0.03f,
         .outlineColor = outline},
        0);
  // With a radius of 0.26 around the same pivot, the dome hides the first 0.26 of the barrel at
  // any aim.
  shape({.kind = ShapeKind::Circle,
         .radius = 0.26f,
         .offset = pivot,
         .color = Palette::kTurretBodyDark,
         .color2 = Palette::kTurretBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f,
         .outlineColor = outline},
        1);
  shape({.kind = ShapeKind::Circle,
         .radius = 0.07f,
         .offset = pivot + Vec2{0, 0.1f},
         .color = Palette::kTurretEye,
         .outlineWidth = 0.012f,
         .outlineColor = outline,
         .glowWidth = 0.1f,
         .glowColor = Palette::kTurretEye.WithAlpha(0.55f),
         .glows = true},
        2);
  // The base reaches y = -0.16, just under the pivot, and lies in front of the dome, so just the
  // dome's upper half shows above it.
  shape({.kind = ShapeKind::Polygon,
         .points = {{-0.46f, -0.5f}, {0.46f, -0.5f}, {0.34f, -0.16f}, {-0.34f, -0.16f}},
         .color = Palette::kTurretBodyDark,
         .color2 = Palette::kTurretBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f,
         .outlineColor = outline},
        3);
  shape({.kind = ShapeKind::Rect,
         .size = {0.6f, 0.05f},
         .offset = {0, -0.3f},
         .color = Palette::kTurretEye.WithAlpha(0.8f)},
        4);
  for (int s : {-1, 1})
    shape({.kind = ShapeKind::Circle,
           .radius = 0.035f,
           .offset = {0.3f * static_cast<float>(s), -0.42f},
           .color = Palette::kDoorRivet},
          4);
}

// Drawn flying along +x with the trail behind it, so the object has to be turned to its direction
// of flight.
void AddBulletArt(GameObject& object, float radius, const PieceDef& def) {
  auto shape = [&](ShapeDef d, int order) {
    d.sortingLayer = def.sortingLayer;
    d.sortingOrder = def.sortingOrder + order;
    AddShape(object, std::move(d));
  };
  const float r = radius;
  // The trail narrows to a point 3.6 radii back; for r = 0.1 that is x = -0.36. Its wide end is
  // 0.8 r to either side at the centre, less than the ball's radius, so the ball covers the join.
  shape({.kind = ShapeKind::Polygon,
         .points = {{-r * 3.6f, 0}, {0, -r * 0.8f}, {0, r * 0.8f}},
         .color = Palette::kBulletGlow.WithAlpha(0),
         .color2 = Palette::kBulletGlow,
         .gradient = Gradient::Horizontal},
        0);
  shape({.kind = ShapeKind::Circle,
         .radius = r,
         .color = Palette::kBullet,
         .glowWidth = r * 1.3f,
         .glowColor = Palette::kBulletGlow,
         .glows = true},
        1);
  shape({.kind = ShapeKind::Circle,
         .radius = r * 0.5f,
         .offset = {r * 0.15f, r * 0.1f},
         .color = Palette::kBulletCore},
        2);
}

// ---- The finish -----------------------------------------------------------------------------

void AddFinishArt(GameObject& object, float radius, const PieceDef& def) {
  auto shape = [&](ShapeDef d, int order) {
    d.sortingLayer = def.sortingLayer;
    d.sortingOrder = def.sortingOrder + order;
    // Unlike the helpers of the other pieces, this one makes all its shapes glow, whatever their
    // def says.
    d.glows = true;
    AddShape(object, std::move(d));
  };
  // Sizes are fractions of R, so the finish keeps its proportions at any radius.
  const float R = radius;
  shape({.kind = ShapeKind::Circle,
         .radius = R,
         .color = Palette::kFinishGold.WithAlpha(0.08f),
         .outlineWidth = 0.07f * R,
         .outlineColor = Palette::kFinishGold,
         .glowWidth = 0.4f * R,
         .glowColor = Palette::kFinishGlow},
        0);
  shape({.kind = ShapeKind::Circle,
         .radius = R * 0.74f,
         .color = Palette::kFinishCyan.WithAlpha(0.14f),
         .outlineWidth = 0.045f * R,
         .outlineColor = Palette::kFinishCyan},
        1);
  // Sparkles between the rings: they make the turning visible.
  for (int k = 0; k < 4; ++k) {
    // 0.87 R is midway between the inner ring at 0.74 R and the outer one at R. With tips of 0.1 R
    // a sparkle reaches from 0.77 R to 0.97 R and touches neither radius. The four sit at 45, 135,
    // 225 and 315 degrees.
    const Vec2 c = Rotate({R * 0.87f, 0}, 45.f + 90.f * static_cast<float>(k));
    std::vector<Vec2> sparkle = Star(4, 0.1f * R, 0.035f * R, 0);
    // Star builds around the origin, so the points are moved to their place on the ring here.
    for (Vec2& p : sparkle) p += c;
    shape({.kind = ShapeKind::Polygon, .points = std::move(sparkle), .color = Palette::kFinishCore},
          2);
  }
  // Starting at 90 degrees puts a tip straight up, and tips at 0.64 R stay inside the inner ring.
  shape({.kind = ShapeKind::Polygon,
         .points = Star(8, R * 0.64f, R * 0.3f, 90),
         .color = Palette::kFinishGoldDeep,
         .color2 = Palette::kFinishGold,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.03f * R,
         .outlineColor = Palette::kFinishGoldDeep},
        3);
  shape({.kind = ShapeKind::Circle,
         .radius = R * 0.17f,
         .color = Palette::kFinishCore,
         .glowWidth = 0.12f * R,
         .glowColor = Palette::kFinishCyan.WithAlpha(0.6f)},
        4);
}

// ---- Bounds ---------------------------------------------------------------------------------

void AddPedestalArt(GameObject& object, Vec2 signAt, const PieceDef& def) {
  const Color outline = Palette::kDoorFrame;
  auto shape = [&](ShapeDef d, int order) {
    d.sortingLayer = def.sortingLayer;
    d.sortingOrder = def.sortingOrder + order;
    AddShape(object, std::move(d));
  };
  // signAt.y sets the post's height: for a sign at y = 1.5 the post ends at 1.1, is 0.8 high and
  // is centred at 0.7. It must exceed 0.7 for the post to have any height.
  const float postTop = signAt.y - 0.4f;  // the post ends behind the sign
  shape({.kind = ShapeKind::Circle,
         .radius = 0.55f,
         .offset = signAt,
         .color = Palette::kStationGlow.WithAlpha(0.12f),
         .glowWidth = 0.5f,
         .glowColor = Palette::kStationGlow.WithAlpha(0.18f)},
        0);
  shape({.kind = ShapeKind::RoundedRect,
         .size = {0.14f, postTop - 0.3f},
         .cornerRadius = 0.05f,
         .offset = {signAt.x, (postTop + 0.3f) * 0.5f},
         .color = Palette::kStationTrim,
         .color2 = Palette::kStationBody,
         .gradient = Gradient::Horizontal,
         .outlineWidth = 0.025f,
         .outlineColor = outline},
        1);
  // Covers the post's foot, which starts at y = 0.3 below the plinth's top of 0.34. The plinth
  // stays centred on x = 0 while the post stands at signAt.x.
  shape({.kind = ShapeKind::Polygon,
         .points = {{-0.65f, 0}, {0.65f, 0}, {0.5f, 0.34f}, {-0.5f, 0.34f}},
         .color = Palette::kStationBodyDark,
         .color2 = Palette::kStationBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f,
         .outlineColor = outline},
        2);
  // Rests exactly on the plinth: 0.42 less half of 0.16 is 0.34.
  shape({.kind = ShapeKind::RoundedRect,
         .size = {0.8f, 0.16f},
         .cornerRadius = 0.06f,
         .offset = {0, 0.42f},
         .color = Palette::kStationTrim,
         .outlineWidth = 0.03f,
         .outlineColor = outline},
        3);
}

// Joins the boxes of the object's own drawables; children are left out. Two opposite corners per
// box are enough, since the smallest box around them holds the whole box.
Bounds DrawnBounds(const GameObject& object) {
  std::vector<Vec2> corners;
  for (const Drawable* d : object.GetComponents<Drawable>()) {
    const Bounds b = d->bounds();
    corners.push_back(b.min);
    corners.push_back(b.max);
  }
  // For an object without drawables the list is empty, and the result is whatever Bounds::Of
  // returns for no points.
  return Bounds::Of(corners);
}

Bounds DrawnBoundsInChildren(const GameObject& object) {
  std::vector<Vec2> corners;
  // A std::function, because the lambda has to call itself by name, which an `auto` lambda cannot
  // do. It is captured by reference and used just within this call.
  const std::function<void(const GameObject&)> visit = [&](const GameObject& o) {
    for (const Drawable* d : o.GetComponents<Drawable>()) {
      const Bounds b = d->bounds();
      corners.push_back(b.min);
      corners.push_back(b.max);
    }
    // Descends through the whole hierarchy, parent before children, and all levels add to the same
    // corner list.
    for (const Transform* child : o.transform().children()) visit(child->gameObject());
  };
  visit(object);
  return Bounds::Of(corners);
}

}  // namespace sky

/*
 * Paints one backdrop tile as five layers of shapes, from the gradient sky to the near
 * silhouettes, all laid out from the tile width and view height. BuildBackdrop makes an object for
 * each layer and hands it to that layer's function. Apart from the sky, which uses no chance, each
 * layer draws from its own generator, so the same BackdropDef gives the same picture. The order of
 * the random calls inside a layer is therefore part of the result: one call more shifts what is
 * drawn after it. Twinkle later changes the alpha of the bright stars.
 */
#include "presentation/art/backgrounds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/pref_keys.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "presentation/art/palette.h"

namespace sky {
namespace {

// Every layer is backdrop art the camera keeps painted, drawn again only where it changes (a
// twinkling star); the layers sort before anything of a level.
ShapeRenderer& AddShape(GameObject& object, ShapeDef def) {
  def.cached = true;
  return object.AddComponent<ShapeRenderer>(std::move(def));
}

// A layer's own random numbers: the seed and the layer's salt, so layers differ from each other
// but each repeats exactly.
Random LayerRandom(const BackdropDef& def, uint64_t salt) {
  // The unsigned product may wrap without harm, and with seed 0 the salt alone keeps the layers
  // apart. Salts 1 to 4 are taken by stars, clouds, hills and silhouettes; a new layer needs
  // another, or it repeats one of their sequences.
  return Random(def.seed * 0x9E3779B97F4A7C15ull + salt);
}

// A skyline that repeats every tile width: whole sine waves over the tile, so its height at the
// left edge equals its height at the right edge.
struct Ridge {
  float base = 0;
  struct Wave {
    // cycles must be a whole number although it is a float: 2.5 would leave a step where two tiles
    // meet.
    float cycles, amplitude, phase;
  };
  std::vector<Wave> waves;

  // x runs from -width/2 to width/2, which the formula maps to 0 to 1 of the tile. The width must
  // not be zero.
  float At(float x, float width) const {
    float y = base;
    for (const Wave& w : waves)
      y += w.amplitude * std::sin(2 * kPi * w.cycles * (x / width + 0.5f) + w.phase);
    return y;
  }
};

// Each further wave gets 55 % of the previous one's share: 1, 0.55, 0.3025. With three waves the
// ridge therefore strays at most about 1.85 times the amplitude from its base.
Ridge MakeRidge(Random& random, float base, float amplitude, std::initializer_list<float> cycles) {
  Ridge r{base, {}};
  float share = 1;
  for (float c : cycles) {
    // Values in braces are evaluated left to right, so the height is drawn before the phase
    // whatever the compiler. As plain function arguments their order would be open, and so would
    // the skyline.
    r.waves.push_back({c, amplitude * share * random.Range(0.6f, 1.f), random.Range(0.f, 2 * kPi)});
    share *= 0.55f;
  }
  return r;
}

// Contour points from the left edge to the right edge.
std::vector<Vec2> Contour(const Ridge& ridge, float width) {
  // Two steps per unit, but at least 32: a width of 40 gives 80 steps and 81 points, a width of 10
  // gives 32 steps. The loop includes n, so both tile edges get a point.
  const int n = std::max(32, static_cast<int>(width * 2));
  std::vector<Vec2> out;
  for (int i = 0; i <= n; ++i) {
    const float x = -width * 0.5f + width * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({x, ridge.At(x, width)});
  }
  return out;
}

// The ground under a contour, down to `bottom`.
std::vector<Vec2> Under(std::vector<Vec2> contour, float bottom) {
  // The contour must hold points and run left to right, since its ends are taken as the two sides.
  // Adding the right corner first carries the outline on round the shape without crossing itself.
  // The contour comes by value, so the caller can still use its own for the rim.
  const float left = contour.front().x, right = contour.back().x;
  contour.push_back({right, bottom});
  contour.push_back({left, bottom});
  return contour;
}

// A thin band hanging below a contour (rim light on a ridge's top).
std::vector<Vec2> BandUnder(const std::vector<Vec2>& contour, float thickness) {
  // The lower edge is added backwards: A, B becomes A, B, B', A', a closed strip that does not
  // cross itself. The thickness is measured straight down, so the band looks thinner on steep
  // slopes.
  std::vector<Vec2> band = contour;
  for (auto it = contour.rbegin(); it != contour.rend(); ++it)
    band.push_back(*it - Vec2{0, thickness});
  return band;
}

// A pine of `height`, its trunk foot at `foot` (sunk a little so it stands on a slope).
std::vector<Vec2> Pine(Vec2 foot, float height, float width) {
  // t is half the trunk's width, held at 0.04 or more so that small pines keep a visible trunk; w
  // is half the width of the branches.
  const float t = std::max(0.04f, height * 0.05f), w = width * 0.5f, h = height;
  // The outline climbs the right side and comes down the left as its mirror image. At 0.42 and 0.7
  // of the height it steps outward, for example from 0.44 w to 0.76 w, which makes the tiers of
  // branches.
  const Vec2 pts[] = {{-t, -0.12f},
                      {t, -0.12f},
                      {t, 0.12f * h},
                      {w, 0.12f * h},
                      {0.44f * w, 0.42f * h},
                      {0.76f * w, 0.42f * h},
                      {0.28f * w, 0.7f * h},
                      {0.52f * w, 0.7f * h},
                      {0, h},
                      {-0.52f * w, 0.7f * h},
                      {-0.28f * w, 0.7f * h},
                      {-0.76f * w, 0.42f * h},
                      {-0.44f * w, 0.42f * h},
                      {-w, 0.12f * h},
                      {-t, 0.12f * h}};
  std::vector<Vec2> out;
  for (Vec2 p : pts) out.push_back(foot + p);
  return out;
}

// Eight corners stand 45 degrees apart. Even ones lie at the outer radius (0, 90, 180 and 270
// degrees) and odd ones at the inner, so a small inner radius gives thin rays.
std::vector<Vec2> FourPointStar(Vec2 c, float outer, float inner) {
  std::vector<Vec2> out;
  for (int i = 0; i < 8; ++i)
    out.push_back(c + Rotate({i % 2 == 0 ? outer : inner, 0}, 45.f * static_cast<float>(i)));
  return out;
}

}  // namespace

// ---- Sky ------------------------------------------------------------------------------------

ShapeRenderer& AddSkyArt(GameObject& object, const BackdropDef& def) {
  const float w = def.width, h = def.viewHeight;
  // Three stacked gradients: deep indigo overhead, violet at the hills, a warm glow below them.
  struct Stop {
    float y;
    Color color;
  };
  // Neighbouring bands share a stop, so they meet in the same colour without a seam. With h = 10
  // the top band runs from 8 down to 1: 7 high, centred at 4.5.
  const Stop stops[] = {{0.8f * h, Palette::kSkyTop},
                        {0.1f * h, Palette::kSkyMid},
                        {-0.28f * h, Palette::kSkyHorizon},
                        {-0.8f * h, Palette::kSkyHorizonGlow}};
  ShapeRenderer* first = nullptr;
  for (int i = 0; i < 3; ++i) {
    const Stop& top = stops[i];
    const Stop& bottom = stops[i + 1];
    // In a vertical gradient color is the lower end and color2 the upper, hence bottom before top.
    ShapeRenderer& band = AddShape(object, {.kind = ShapeKind::Rect,
                                            .size = {w, top.y - bottom.y},
                                            .offset = {0, (top.y + bottom.y) * 0.5f},
                                            .color = bottom.color,
                                            .color2 = top.color,
                                            .gradient = Gradient::Vertical,
                                            .sortingLayer = SortingLayer::Background,
                                            .sortingOrder = 0});
    if (!first) first = &band;
  }
  return *first;
}

// ---- Stars ----------------------------------------------------------------------------------

ShapeRenderer& AddStarsArt(GameObject& object, const BackdropDef& def) {
  const float w = def.width, h = def.viewHeight;
  Random random = LayerRandom(def, 1);
  auto shape = [&](ShapeDef d, int order) -> ShapeRenderer& {
    d.sortingLayer = SortingLayer::Far;
    d.sortingOrder = order;
    return AddShape(object, std::move(d));
  };
  // A faint band of nebula across the tile, fading out above and below.
  ShapeRenderer& first = shape({.kind = ShapeKind::Rect,
                                .size = {w, 0.2f * h},
                                .offset = {0, 0.12f * h},
                                .color = Palette::kNebula.WithAlpha(0),
                                .color2 = Palette::kNebula,
                                .gradient = Gradient::Vertical},
                               0);
  // The lower band ends at 0.22 h and this one starts there, both at full colour, so the two fades
  // join into one glow.
  shape({.kind = ShapeKind::Rect,
         .size = {w, 0.22f * h},
         .offset = {0, 0.33f * h},
         .color = Palette::kNebula,
         .color2 = Palette::kNebula.WithAlpha(0),
         .gradient = Gradient::Vertical},
        0);

  Twinkle& twinkle = object.AddComponent<Twinkle>();
  // The plain star colour stands twice in the table, so it comes up about half the time. The index
  // drawn below must stay under the table's length of 4.
  const Color tints[] = {Palette::kStar, Palette::kStar, Palette::kStarWarm, Palette::kStarCool};
  // A tile of 40 by 12 gets 52 stars; a tiny one still gets 8.
  const int count = std::max(8, static_cast<int>(w * h * 0.11f));
  for (int i = 0; i < count; ++i) {
    // One roll settles both traits, so a sparkle is also bright: 0.9 gives a bright star, 0.97 a
    // bright one with rays. About 14 % are bright and 4 % sparkle.
    const float roll = random.Value();
    const bool bright = roll > 0.86f, sparkle = roll > 0.96f;
    const float r = bright ? random.Range(0.05f, 0.075f) : random.Range(0.018f, 0.042f);
    // Keeps a sparkle's rays inside the tile, so they are not cut at its sides. The height below
    // runs from -0.3 h to 0.75 h, and its square root sends a draw of 0.25 to the middle of that
    // range, leaving a quarter of the stars in the lower half.
    const float reach = sparkle ? r * 2.6f : r;
    // Denser toward the top of the sky, where the hills do not cover them.
    const Vec2 at{random.Range(-w * 0.5f + reach, w * 0.5f - reach),
                  -0.3f * h + 1.05f * h * std::sqrt(random.Value())};
    const Color tint = tints[random.Range(0, 4)];
    const float alpha = bright ? 1.f : random.Range(0.45f, 0.9f);
    ShapeRenderer& star = shape({.kind = ShapeKind::Circle,
                                 .radius = r,
                                 .offset = at,
                                 .color = tint.WithAlpha(alpha),
                                 .glowWidth = bright ? r * 2.2f : 0.f,
                                 .glowColor = tint.WithAlpha(0.3f)},
                                1);
    if (sparkle)
      shape({.kind = ShapeKind::Polygon,
             .points = FourPointStar(at, r * 2.6f, r * 0.35f),
             .color = tint.WithAlpha(0.8f)},
            2);
    // The star's built alpha is stored as the base for the twinkling. The rays of a sparkle are
    // not listed, so they shine steadily.
    if (bright)
      twinkle.stars_.push_back({star, alpha, random.Range(0.f, 2 * kPi), random.Range(0.8f, 2.2f)});
  }

  // The moon uses no random numbers, so switching it on or off leaves the stars where they are.
  if (def.moon) {
    const Vec2 at{w * 0.22f, 0.3f * h};
    // With h = 10 the radius is 0.45; from a height of about 12.2 on it stays at 0.55.
    const float r = std::min(0.55f, h * 0.045f);
    shape({.kind = ShapeKind::Circle,
           .radius = r,
           .offset = at,
           .color = Palette::kMoonShade,
           .color2 = Palette::kMoon,
           .gradient = Gradient::Vertical,
           .glowWidth = r * 1.4f,
           .glowColor = Palette::kMoonGlow},
          3);
    // Position and radius of a crater are fractions of the moon's radius, so the craters scale
    // with it. Centre distance plus radius stays below 1 for all four, the largest sum being about
    // 0.65, so none sticks out over the rim.
    for (auto [x, y, cr] : {Vec3{-0.35f, 0.2f, 0.2f}, Vec3{0.3f, -0.25f, 0.26f},
                            Vec3{0.05f, 0.45f, 0.12f}, Vec3{-0.1f, -0.5f, 0.13f}})
      shape({.kind = ShapeKind::Circle,
             .radius = cr * r,
             .offset = at + Vec2{x, y} * r,
             .color = Palette::kMoonShade.WithAlpha(0.8f)},
            4);
  }
  return first;
}

void Twinkle::Update() {
  // The alpha is worked out from the time and the stored base, not from the last frame. The wave
  // moves between 0.4 and 1 times that base, so a star does not get brighter than it was built.
  // Speeds of 0.8 to 2.2 give periods of roughly 7.9 to 2.9 seconds.
  const float t = scene().time().time();
  // "Reduce flashing": the stars shine steadily.
  const bool steady = prefkeys::kReduceFlashing.IsSet(scene().prefs());
  for (const Star& s : stars_)
    if (ShapeRenderer* shape = s.shape.Get())
      shape->settings.color.a =
          s.alpha * (steady ? 0.85f : 0.7f + 0.3f * std::sin(t * s.speed + s.phase));
}

// ---- Clouds ---------------------------------------------------------------------------------

ShapeRenderer& AddCloudsArt(GameObject& object, const BackdropDef& def) {
  const float w = def.width, h = def.viewHeight;
  Random random = LayerRandom(def, 2);
  auto shape = [&](ShapeDef d, int order) -> ShapeRenderer& {
    d.sortingLayer = SortingLayer::Far;
    // Clouds share the Far layer with the stars and moon, whose orders end at 4; starting at 10
    // keeps the clouds in front.
    d.sortingOrder = 10 + order;
    return AddShape(object, std::move(d));
  };
  // Haze low over the hills.
  ShapeRenderer& first = shape({.kind = ShapeKind::Rect,
                                .size = {w, 0.18f * h},
                                .offset = {0, -0.14f * h},
                                .color = Palette::kMist,
                                .color2 = Palette::kMist.WithAlpha(0),
                                .gradient = Gradient::Vertical},
                               0);
  // About one cloud for nine units of width: 40 / 9 rounds to 4, which makes slots of 10 units.
  const int count = std::max(1, static_cast<int>(std::round(w / 9)));
  for (int i = 0; i < count; ++i) {
    const float length = random.Range(2.4f, 4.2f);
    const float slot = w / static_cast<float>(count);
    // The room left for shifting the cloud inside its slot, with 0.4 kept free at either end: a
    // slot of 10 and a length of 4 leave 5.2. Clouds thus neither touch each other nor cross the
    // tile's sides. The floor of zero matters for tiles narrower than 5 units, where the range
    // would otherwise be reversed.
    const float room = std::max(0.f, slot - length - 0.8f);
    const float x =
        -w * 0.5f + slot * static_cast<float>(i) + 0.4f + length * 0.5f + random.Range(0.f, room);
    const float y = random.Range(0.12f, 0.38f) * h;
    const float base = 0.32f;
    // Puffs in one flat colour, then the base in front, shading from below.
    const int puffs = random.Range(3, 5);
    for (int k = 0; k < puffs; ++k) {
      const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(puffs);
      // Puffs shrink toward the ends of the cloud: with three of them t is 1/6, 1/2 and 5/6, and
      // the last factor is 0.67, 1 and 0.67.
      const float r = length * random.Range(0.15f, 0.22f) * (1 - std::abs(t - 0.5f));
      shape({.kind = ShapeKind::Circle,
             .radius = r,
             .offset = {x - length * 0.5f + length * t, y + r * 0.35f},
             .color = Palette::kCloudLit},
            1);
    }
    shape({.kind = ShapeKind::RoundedRect,
           .size = {length, base},
           .cornerRadius = base * 0.5f,
           .offset = {x, y},
           .color = Palette::kCloud,
           .color2 = Palette::kCloudLit,
           .gradient = Gradient::Vertical},
          2);
  }
  return first;
}

// ---- Hills ----------------------------------------------------------------------------------

ShapeRenderer& AddHillsArt(GameObject& object, const BackdropDef& def) {
  const float w = def.width, h = def.viewHeight;
  Random random = LayerRandom(def, 3);
  // The same depth at which the sky's lowest band ends, so the hills fill the view down to there.
  const float bottom = -0.8f * h;
  // The three cycle counts share no common divisor, so the skyline does not repeat within the
  // tile. The far ridge must be made first, as both ridges draw from the same generator.
  const Ridge far = MakeRidge(random, -0.14f * h, 0.06f * h, {2, 3, 7});
  const Ridge near = MakeRidge(random, -0.27f * h, 0.045f * h, {3, 5, 11});
  const std::vector<Vec2> farTop = Contour(far, w), nearTop = Contour(near, w);
  ShapeRenderer& first = AddShape(object, {.kind = ShapeKind::Polygon,
                                           .points = Under(farTop, bottom),
                                           .color = Palette::kHillFarBottom,
                                           .color2 = Palette::kHillFarTop,
                                           .gradient = Gradient::Vertical,
                                           .sortingLayer = SortingLayer::Mid,
                                           .sortingOrder = 0});
  // Order 1 lies between the two hills, so the near hill covers this rim wherever it rises in
  // front of it.
  AddShape(object, {.kind = ShapeKind::Polygon,
                    .points = BandUnder(farTop, 0.05f),
                    .color = Palette::kSkyHorizonGlow.WithAlpha(0.22f),
                    .sortingLayer = SortingLayer::Mid,
                    .sortingOrder = 1});
  AddShape(object, {.kind = ShapeKind::Polygon,
                    .points = Under(nearTop, bottom),
                    .color = Palette::kHillNearBottom,
                    .color2 = Palette::kHillNearTop,
                    .gradient = Gradient::Vertical,
                    .sortingLayer = SortingLayer::Mid,
                    .sortingOrder = 2});
  AddShape(object, {.kind = ShapeKind::Polygon,
                    .points = BandUnder(nearTop, 0.04f),
                    .color = Palette::kHillFarTop.WithAlpha(0.5f),
                    .sortingLayer = SortingLayer::Mid,
                    .sortingOrder = 3});
  return first;
}

// ---- Near silhouettes -----------------------------------------------------------------------

ShapeRenderer& AddSilhouettesArt(GameObject& object, const BackdropDef& def) {
  const float w = def.width, h = def.viewHeight;
  Random random = LayerRandom(def, 4);
  auto shape = [&](ShapeDef d, int order) -> ShapeRenderer& {
    d.sortingLayer = SortingLayer::Mid;
    // The hills use orders 0 to 3 of the same layer; the offset of 20 puts the silhouettes in
    // front of them.
    d.sortingOrder = 20 + order;
    return AddShape(object, std::move(d));
  };
  // The ridge itself is kept besides its contour, because the pines ask it for the ground height
  // at their own x.
  const Ridge ground = MakeRidge(random, -0.4f * h, 0.03f * h, {2, 5, 9});
  const std::vector<Vec2> top = Contour(ground, w);
  ShapeRenderer& first = shape(
      {.kind = ShapeKind::Polygon, .points = Under(top, -0.8f * h), .color = Palette::kSilhouette},
      1);
  shape({.kind = ShapeKind::Polygon,
         .points = BandUnder(top, 0.04f),
         .color = Palette::kSilhouetteRim.WithAlpha(0.8f)},
        2);

  // Pines along the ridge, in a few loose clumps.
  const int trees = std::max(2, static_cast<int>(w / 3.2f));
  for (int i = 0; i < trees; ++i) {
    const float th = random.Range(0.7f, 1.5f), tw = th * random.Range(0.45f, 0.6f);
    // A whole tree width stays free at either side, twice what half a pine needs, so no tree is
    // cut where tiles meet.
    const float x = random.Range(-w * 0.5f + tw, w * 0.5f - tw);
    shape({.kind = ShapeKind::Polygon,
           .points = Pine({x, ground.At(x, w)}, th, tw),
           .color = Palette::kSilhouette},
          1);
  }

  // Floating islands: a bumpy top over a rocky point, a rim of light, a pine or two.
  // Islands hang farther out than the ridge: paler, so they never read as ground to stand on.
  const Color island = Color::Lerp(Palette::kHillFarTop, Palette::kSkyHorizon, 0.25f);
  // One island goes in the left half of the tile and one in the right, so they cannot overlap in a
  // tile of normal width.
  for (int i = 0; i < 2; ++i) {
    const float iw = random.Range(2.4f, 3.8f), depth = iw * random.Range(0.45f, 0.6f);
    const float half = w * 0.5f;
    // lo and hi bound the island's centre so that its ends stay 0.4 inside its half. With w = 40
    // and iw = 3 the first island's centre lies between -18.1 and -1.9.
    const float lo = -half + half * static_cast<float>(i) + iw * 0.5f + 0.4f;
    const float hi = -half + half * static_cast<float>(i + 1) - iw * 0.5f - 0.4f;
    // In a narrow tile hi can fall below lo; the maximum then pins the island to lo instead of
    // passing a reversed range.
    const Vec2 c{random.Range(lo, std::max(lo, hi)), random.Range(-0.06f, 0.12f) * h};
    std::vector<Vec2> topLine;
    for (int k = 0; k <= 8; ++k) {
      const float x = -iw * 0.5f + iw * static_cast<float>(k) / 8;
      // Taking c.x into the sine gives the two islands different bumps without another random
      // draw.
      topLine.push_back(c + Vec2{x, 0.06f * std::sin(static_cast<float>(k) * 1.7f + c.x)});
    }
    // A copy, because topLine is needed again for the rim after the outline has been moved away.
    std::vector<Vec2> outline = topLine;
    constexpr int kBelow = 9;
    // Starts at 1 and stops before kBelow because the ends of the top line already stand at t = 0
    // and t = 1. The walk goes right to left since the top line ended on the right, so the outline
    // closes without crossing.
    for (int k = 1; k < kBelow; ++k) {
      const float t = static_cast<float>(k) / kBelow;  // right to left
      const float x = iw * 0.5f - iw * t;
      // The sine makes the rock shallow at the ends and deep in the middle, and the power below 1
      // fills out its flanks. Even steps reach 86 % as deep as odd ones, which roughens the edge.
      // t stays strictly between 0 and 1, so the power gets a positive base.
      const float drop = depth * std::pow(std::sin(kPi * t), 0.75f) * (k % 2 ? 1.f : 0.86f);
      outline.push_back(c + Vec2{x * (1 - 0.25f * std::sin(kPi * t)), -drop});
    }
    shape({.kind = ShapeKind::Polygon, .points = std::move(outline), .color = island}, 3);
    shape({.kind = ShapeKind::Polygon,
           .points = BandUnder(topLine, 0.04f),
           .color = Palette::kSkyHorizonGlow.WithAlpha(0.5f)},
          4);
    const int pines = random.Range(1, 3);
    for (int k = 0; k < pines; ++k) {
      // Island pines stand at the height c.y, not on the bumps. The bumps differ from it by 0.06
      // at most and the trunk starts 0.12 below the foot, so no gap shows.
      const float th = random.Range(0.5f, 0.9f);
      const float x = c.x + random.Range(-iw * 0.3f, iw * 0.3f);
      shape({.kind = ShapeKind::Polygon, .points = Pine({x, c.y}, th, th * 0.5f), .color = island},
            3);
    }
  }
  return first;
}

// ---- The whole backdrop ---------------------------------------------------------------------

Backdrop BuildBackdrop(Scene& scene, const BackdropDef& def, Vec2 position, Transform* parent) {
  // Layer objects share one position and z = 0. Their depth comes from the sorting layers and
  // orders of the shapes, not from z or from the order of the calls below.
  auto layer = [&](const char* name) -> GameObject& {
    GameObject& o = scene.CreateObject(name, parent);
    o.transform().SetLocalPosition({position, 0});
    return o;
  };
  // The result holds plain pointers to objects the scene created, so they are of use only while
  // those objects exist.
  Backdrop b;
  b.sky = &layer("Sky");
  AddSkyArt(*b.sky, def);
  b.stars = &layer("Stars");
  AddStarsArt(*b.stars, def);
  b.clouds = &layer("Clouds");
  AddCloudsArt(*b.clouds, def);
  b.hills = &layer("Hills");
  AddHillsArt(*b.hills, def);
  b.silhouettes = &layer("Silhouettes");
  AddSilhouettesArt(*b.silhouettes, def);
  return b;
}

}  // namespace sky

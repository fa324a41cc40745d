/*
 * Builds a jointed character from vector shapes, colours it for a skin and poses it from animator
 * channels. AddCharacterRig creates the named parts, noting the paint role of each shape, then
 * runs BuildAccessory, Recolour and Pose. On each LateUpdate, Pose first checks which animation
 * set the animator plays and changes the skin if a new set has a registered look, then turns
 * channel values into joint transforms. The clip makers near the end write those same channels,
 * and MakeSkinAnimationSet registers the look that Pose later finds through SkinLookOf.
 */
#include "presentation/art/character_rig.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/scene.h"
#include "presentation/art/palette.h"

namespace sky {
namespace {

// Rest layout, in the rig root's space (feet at y 0, facing +x).
constexpr Vec2 kHipFront{0.09f, 0.25f};
constexpr Vec2 kHipBack{-0.09f, 0.25f};
// The body is 0.74 high, so at rest it spans y 0.21 to 0.95 and hides the hips at 0.25. The boots
// end 0.25 below the hips, which puts the soles exactly at y 0.
constexpr Vec2 kBodyAt{0, 0.58f};
// In the body's space.
constexpr Vec2 kShoulderFront{0.03f, -0.06f};
constexpr Vec2 kShoulderBack{-0.1f, -0.04f};
constexpr Vec2 kJetpackAt{-0.35f, -0.02f};
constexpr Vec2 kFlameAt{0, -0.25f};  // in the jetpack's space
// Jet values up to this count as off: Pose hides the flame instead of squeezing it to almost no
// height.
constexpr float kFlameVisible = 0.02f;

// Sorting orders above the rig's base, back to front.
struct Order {
  // The gaps leave room for a part's second shape: boots and mittens take their limb's order plus
  // 1, and the nozzle takes kJetpack - 1. Accessories have only 14 and 15 before they reach the
  // front arm at 16.
  static constexpr int kArmBack = 0;
  static constexpr int kLegBack = 2;
  static constexpr int kFlame = 4;
  static constexpr int kJetpack = 6;
  static constexpr int kLegFront = 8;
  static constexpr int kBody = 10;
  static constexpr int kBelly = 11;
  static constexpr int kVisor = 12;
  static constexpr int kVisorShine = 13;
  static constexpr int kAccessory = 14;
  static constexpr int kArmFront = 16;
};

// A flame pointing up from a round base of `radius` at `base` to a tip `height` above it,
// leaning sideways by `lean`.
std::vector<Vec2> FlamePoints(Vec2 base, float radius, float height, float lean) {
  std::vector<Vec2> out;
  // The outline has 26 points: 11 on the arc, 8 up the left side including the tip, and 7 down the
  // right side.
  constexpr int kArc = 10, kSide = 8;
  for (int i = 0; i <= kArc; ++i) {
    const float a = -kPi * static_cast<float>(i) / kArc;  // right, down round to the left
    out.push_back(base + Vec2{std::cos(a), std::sin(a)} * radius);
  }
  const Vec2 tip = base + Vec2{lean, height};
  // A quadratic curve from a to b, pulled toward c. At t 0.5 the weights are 0.25, 0.5 and 0.25.
  auto bezier = [](Vec2 a, Vec2 c, Vec2 b, float t) {
    return a * ((1 - t) * (1 - t)) + c * (2 * (1 - t) * t) + b * (t * t);
  };
  const Vec2 left = base + Vec2{-radius, 0}, right = base + Vec2{radius, 0};
  const Vec2 cLeft = base + Vec2{-radius * 0.9f, height * 0.55f};
  const Vec2 cRight = base + Vec2{radius * 0.8f + lean * 0.3f, height * 0.45f};
  // Starts at 1 because the arc has already added the left corner; the last step lands on the tip.
  for (int i = 1; i <= kSide; ++i)
    out.push_back(bezier(left, cLeft, tip, static_cast<float>(i) / kSide));
  // Leaves out both ends: the tip is already there, and the right corner is the arc's first point,
  // where the polygon closes.
  for (int i = 1; i < kSide; ++i)
    out.push_back(bezier(tip, cRight, right, static_cast<float>(i) / kSide));
  return out;
}

// Flips the points about y 0, not about their own centre, so a shape has to be mirrored before it
// is moved. The flip also reverses the direction in which the outline runs.
std::vector<Vec2> Mirrored(std::vector<Vec2> points) {
  for (Vec2& p : points) p.y = -p.y;
  return points;
}

std::vector<Vec2> Moved(std::vector<Vec2> points, Vec2 by) {
  for (Vec2& p : points) p += by;
  return points;
}

// An ellipse with a wobbly edge (the fried egg's white).
std::vector<Vec2> Blob(Vec2 center, Vec2 radii, int lobes, float wobble) {
  std::vector<Vec2> out;
  constexpr int kPoints = 28;
  for (int i = 0; i < kPoints; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kPoints;
    // The radius varies between 1 - wobble and 1 + wobble: 0.88 to 1.12 for a wobble of 0.12.
    // `lobes` is an integer, so the wave is back at its starting value after a full turn and the
    // edge closes without a step.
    const float r = 1 + wobble * std::sin(a * static_cast<float>(lobes) + 0.7f);
    out.push_back(center + Vec2{std::cos(a) * radii.x, std::sin(a) * radii.y} * r);
  }
  return out;
}

}  // namespace

// ---- Building -------------------------------------------------------------------------------

GameObject& CharacterRig::AddChild(GameObject& parent, std::string_view name, Vec2 position) {
  // The new object is entered in parts_ under its name, which is how Pose and SetSkin find it
  // again. Part returns the first match, so a name may be used only once per rig.
  GameObject& child = parent.scene().CreateObject(std::string(name), &parent.transform());
  child.layer = parent.layer;
  child.transform().SetLocalPosition({position, 0});
  parts_.emplace_back(std::string(name), child);
  return child;
}

// Adds one shape to a part and records how it is to be painted. It reads def_, so the rig's
// definition must be set first. The colours in `def` are only a starting point: Recolour replaces
// them according to `paint`.
ShapeRenderer& CharacterRig::AddPart(GameObject& part, ShapeDef def, int order, PartPaint paint) {
  def.sortingLayer = def_.sortingLayer;
  def.sortingOrder = def_.sortingOrder + order;
  // Outlines follow the rig's size; the renderer keeps them in world units otherwise.
  def.outlineWidth *= def_.scale;
  def.glowWidth *= def_.scale;
  // The drawn colours are copied before `def` is moved into the renderer. Recolour overwrites the
  // renderer's colours, so this record is the only place where the originals survive.
  Painted p{.shape = {},
            .paint = paint,
            .fixed = def.color,
            .fixed2 = def.color2,
            .fixedOutline = def.outlineColor};
  ShapeRenderer& shape = part.AddComponent<ShapeRenderer>(std::move(def));
  p.shape = shape;
  painted_.push_back(p);
  return shape;
}

// `fixed` comes back only for Paint::Fixed, or for a value outside the enum; the other roles
// ignore it.
Color CharacterRig::ColorOf(Paint paint, Color fixed) const {
  switch (paint) {
    case Paint::Body:
      return palette_.body;
    case Paint::Belly:
      return palette_.belly;
    case Paint::Visor:
      return palette_.visor;
    case Paint::VisorShine:
      return palette_.visorShine;
    case Paint::Outline:
      return palette_.outline;
    case Paint::Accent:
      return palette_.accent;
    case Paint::Fixed:
      return fixed;
  }
  return fixed;
}

// Works out the colours from the recorded originals rather than from the current ones, so calling
// it repeatedly doesn't darken the shades further. It has to run after a palette change and after
// new parts are added.
void CharacterRig::Recolour() {
  // Shapes of a replaced accessory leave this list once their renderer is gone, which also makes
  // the dereference below valid.
  std::erase_if(painted_, [](const Painted& p) { return !p.shape; });
  for (const Painted& p : painted_) {
    ShapeDef& s = p.shape->settings;
    // A palette colour keeps the alpha the part was drawn with (a see-through bottle).
    auto mix = [&](Paint paint, float shade, Color fixed) {
      const Color base = ColorOf(paint, fixed);
      // For a fixed colour, `base` is already that colour, so multiplying would count its alpha
      // twice: 0.6 would turn into 0.36. For a palette colour, a drawn alpha of 0.92 on an opaque
      // entry stays 0.92.
      const float alpha = paint == Paint::Fixed ? fixed.a : fixed.a * base.a;
      // A shade of 0 keeps the base colour, and 0.28 goes 28% of the way to the outline colour.
      // The alpha is set last, so the outline's own alpha has no influence.
      return Color::Lerp(base, palette_.outline, shade).WithAlpha(alpha);
    };
    s.color = mix(p.paint.fill, p.paint.shade, p.fixed);
    s.color2 = mix(p.paint.fill2, p.paint.shade2, p.fixed2);
    s.outlineColor = mix(p.paint.outline, 0, p.fixedOutline);
    // A glow takes the hue of a palette fill but keeps its own strength. Shapes with a fixed fill
    // keep the glow colour they were made with.
    if (p.paint.fill != Paint::Fixed && s.glowWidth > 0)
      s.glowColor = ColorOf(p.paint.fill, p.fixed).WithAlpha(s.glowColor.a);
  }
}

// Adds the rig component and builds the whole hierarchy under `character`: root, then legs and
// body, with the jetpack, arms and accessory under the body. Whatever moves the body therefore
// carries these along, while the legs stay with the root.
CharacterRig& AddCharacterRig(GameObject& character, const SkinPalette& palette,
                              SkinAccessory accessory, const CharacterRigDef& def) {
  using Paint = CharacterRig::Paint;
  CharacterRig& rig = character.AddComponent<CharacterRig>();
  // These three are set before any part is made, because AddPart reads def_ and BuildAccessory
  // reads the palette and the accessory.
  rig.def_ = def;
  rig.palette_ = palette;
  rig.accessory_ = accessory;
  const Color outline = palette.outline;
  constexpr float kLine = 0.035f;
  constexpr float kBackShade = 0.28f;  // limbs behind the body sit in its shadow

  GameObject& root = rig.AddChild(character, CharacterRig::kRoot, {0, def.footY});
  // The parts below are laid out in unscaled units and this scale sizes them. Pose writes it again
  // with the squash applied, so a scale set on the root from elsewhere doesn't last.
  root.transform().SetLocalScale({def.scale, def.scale, 1});

  // Legs: pivot at the hip, boot at the bottom pointing forward.
  for (bool front : {false, true}) {
    GameObject& leg = rig.AddChild(root, front ? CharacterRig::kLegFront : CharacterRig::kLegBack,
                                   front ? kHipFront : kHipBack);
    const int order = front ? Order::kLegFront : Order::kLegBack;
    const float shade = front ? 0.f : kBackShade;
    rig.AddPart(leg,
                {.kind = ShapeKind::RoundedRect,
                 .size = {0.13f, 0.2f},
                 .cornerRadius = 0.06f,
                 .offset = {0, -0.09f},
                 .outlineWidth = kLine,
                 .outlineColor = outline},
                order, {.fill = Paint::Belly, .shade = shade});
    // The boot is shifted 0.035 forward so that it points toward +x. The white color2 only
    // supplies an alpha, since Recolour puts the accent colour in its place; the other white
    // gradient ends in this function work the same way.
    rig.AddPart(
        leg,
        {.kind = ShapeKind::RoundedRect,
         .size = {0.21f, 0.1f},
         .cornerRadius = 0.05f,
         .offset = {0.035f, -0.2f},
         .color2 = Color::White(),
         .gradient = Gradient::Vertical,
         .outlineWidth = kLine,
         .outlineColor = outline},
        order + 1,
        {.fill = Paint::Accent, .shade = shade + 0.3f, .fill2 = Paint::Accent, .shade2 = shade});
  }

  GameObject& body = rig.AddChild(root, CharacterRig::kBody, kBodyAt);
  rig.AddPart(body,
              {.kind = ShapeKind::RoundedRect,
               .size = {0.7f, 0.74f},
               .cornerRadius = 0.33f,
               .color2 = Color::White(),
               .gradient = Gradient::Vertical,
               .outlineWidth = kLine * 1.2f,
               .outlineColor = outline},
              Order::kBody, {.fill = Paint::Body, .shade = 0.22f, .fill2 = Paint::Body});
  rig.AddPart(body,
              {.kind = ShapeKind::RoundedRect,
               .size = {0.42f, 0.32f},
               .cornerRadius = 0.15f,
               .offset = {0.05f, -0.16f}},
              Order::kBelly, {.fill = Paint::Belly});
  // Placed 0.1 forward of the body's centre, so the face looks toward +x. It spans x -0.13 to
  // 0.33, just inside the body's front edge at 0.35.
  rig.AddPart(body,
              {.kind = ShapeKind::RoundedRect,
               .size = {0.46f, 0.27f},
               .cornerRadius = 0.13f,
               .offset = {0.1f, 0.1f},
               .color2 = Color::White(),
               .gradient = Gradient::Vertical,
               .outlineWidth = kLine,
               .outlineColor = outline},
              Order::kVisor, {.fill = Paint::Visor, .shade = 0.3f, .fill2 = Paint::Visor});
  // The alpha of 0.85 survives recolouring, so the shine stays slightly see-through with any
  // opaque palette colour.
  rig.AddPart(body,
              {.kind = ShapeKind::RoundedRect,
               .size = {0.16f, 0.055f},
               .cornerRadius = 0.027f,
               .offset = {0.05f, 0.17f},
               .color = Color::White().WithAlpha(0.85f)},
              Order::kVisorShine, {.fill = Paint::VisorShine});
  rig.AddPart(body,
              {.kind = ShapeKind::Circle,
               .radius = 0.026f,
               .offset = {0.2f, 0.165f},
               .color = Color::White().WithAlpha(0.85f)},
              Order::kVisorShine, {.fill = Paint::VisorShine});

  // The jetpack on the back, its flame hanging from the nozzle.
  GameObject& jetpack = rig.AddChild(body, CharacterRig::kJetpack, kJetpackAt);
  // The pack is centred on the body's back edge at x -0.35, so half of its 0.2 width sticks out
  // behind while the body covers the rest. Its colours come from the shared palette, not from the
  // skin.
  rig.AddPart(jetpack,
              {.kind = ShapeKind::RoundedRect,
               .size = {0.2f, 0.42f},
               .cornerRadius = 0.07f,
               .color = Palette::kJetpackDark,
               .color2 = Palette::kJetpack,
               .gradient = Gradient::Horizontal,
               .outlineWidth = kLine,
               .outlineColor = outline},
              Order::kJetpack, {});
  // The nozzle's top at y -0.2 overlaps the pack's bottom at -0.21, which closes the joint, and it
  // sits one order behind the pack.
  rig.AddPart(jetpack,
              {.kind = ShapeKind::Polygon,
               .points = {{-0.07f, -0.2f}, {0.07f, -0.2f}, {0.09f, -0.265f}, {-0.09f, -0.265f}},
               .color = Palette::kJetpackDark,
               .outlineWidth = kLine * 0.8f,
               .outlineColor = outline},
              Order::kJetpack - 1, {});
  rig.AddPart(jetpack,
              {.kind = ShapeKind::RoundedRect,
               .size = {0.2f, 0.06f},
               .cornerRadius = 0.02f,
               .offset = {0, 0.09f},
               .outlineWidth = kLine * 0.6f,
               .outlineColor = outline},
              Order::kJetpack + 1, {.fill = Paint::Accent});
  GameObject& flame = rig.AddChild(jetpack, CharacterRig::kFlame, kFlameAt);
  // The flame is mirrored to point down, with its base slightly above the part's origin. Pose can
  // then stretch it from the nozzle by scaling y. It starts hidden, and flame_ keeps both shapes
  // so that Pose can switch them together.
  rig.flame_.push_back(rig.AddPart(flame,
                                   {.kind = ShapeKind::Polygon,
                                    .points = Mirrored(FlamePoints({0, -0.05f}, 0.075f, 0.3f, 0)),
                                    .color = Palette::kJetFlame,
                                    .glowWidth = 0.1f,
                                    .glowColor = Palette::kJetFlame.WithAlpha(0.5f),
                                    .visible = false,
                                    .glows = true},
                                   Order::kFlame, {}));
  rig.flame_.push_back(rig.AddPart(flame,
                                   {.kind = ShapeKind::Polygon,
                                    .points = Mirrored(FlamePoints({0, -0.04f}, 0.04f, 0.17f, 0)),
                                    .color = Palette::kJetFlameCore,
                                    .visible = false,
                                    .glows = true},
                                   Order::kFlame + 1, {}));

  // Arms: pivot at the shoulder, hanging down, a glove at the end.
  for (bool front : {false, true}) {
    // The arms are children of the body, so they bob and lean with it; Pose cancels the lean in
    // their angle.
    GameObject& arm = rig.AddChild(body, front ? CharacterRig::kArmFront : CharacterRig::kArmBack,
                                   front ? kShoulderFront : kShoulderBack);
    const int order = front ? Order::kArmFront : Order::kArmBack;
    const float shade = front ? 0.f : kBackShade;
    // A short sleeve and a round mitten that sticks out below it, so the arm reads as a limb
    // against the round body.
    rig.AddPart(arm,
                {.kind = ShapeKind::RoundedRect,
                 .size = {0.15f, 0.17f},
                 .cornerRadius = 0.075f,
                 .offset = {0, -0.06f},
                 .outlineWidth = kLine * 0.65f,
                 .outlineColor = outline},
                order, {.fill = Paint::Body, .shade = shade + 0.18f});
    // The sleeve ends 0.145 below the shoulder and the mitten reaches 0.268, so more than half of
    // the mitten shows below the sleeve.
    rig.AddPart(arm,
                {.kind = ShapeKind::Circle,
                 .radius = 0.088f,
                 .offset = {0, -0.18f},
                 .outlineWidth = kLine * 0.8f,
                 .outlineColor = outline},
                order + 1, {.fill = Paint::Accent, .shade = shade});
  }

  // The order matters: the accessory needs the body part, Recolour must also see the accessory's
  // shapes, and Pose sets the joints before the first LateUpdate. If the character already has an
  // animator whose set carries a look, Pose replaces the palette and accessory passed in here.
  rig.BuildAccessory();
  rig.Recolour();
  rig.Pose();
  return rig;
}

// ---- Accessories ----------------------------------------------------------------------------

// Draws one accessory: shapes on the accessory's own part of the body, at orders above the
// accessory's base, outlined in the skin's ink unless a shape says otherwise. Each accessory is
// one small builder; BuildAccessory picks it from its table.
struct CharacterRig::Accessory {
  CharacterRig& rig;
  GameObject& object;  // the accessory's part, a child of the body
  float line;          // outline width
  Color ink;           // outline colour

  // Adds the standard outline only when the shape gave no width and its outline role is still
  // Outline. To draw a shape without a border, leave the width at 0 and pass {.outline =
  // Paint::Fixed}; a width of 0 alone gets the ink line.
  ShapeRenderer& operator()(ShapeDef d, int order, PartPaint paint = {}) const {
    if (d.outlineWidth == 0 && paint.outline == Paint::Outline) {
      d.outlineWidth = line;
      d.outlineColor = ink;
    }
    return rig.AddPart(object, std::move(d), Order::kAccessory + order, paint);
  }

  static void Flame(const Accessory& part);
  static void Bottle(const Accessory& part);
  static void FriedEgg(const Accessory& part);
  static void EggShell(const Accessory& part);
  static void Comb(const Accessory& part);
  static void Beak(const Accessory& part);
  static void CheeseHoles(const Accessory& part);
  static void Crown(const Accessory& part);
  static void Horns(const Accessory& part);
  static void Bolt(const Accessory& part);
  static void RainCloud(const Accessory& part);
};

namespace {
const Color kAccessoryRed = Color::Hex(0xE8384F);
}  // namespace

// The round base sits in the top of the body, whose edge is at y 0.37. The tip is at 0.33 + 0.42 =
// 0.75 and leans slightly back. Both layers opt out of the ink outline.
void CharacterRig::Accessory::Flame(const Accessory& part) {
  const Color fire = Palette::kJetFlame, fireCore = Palette::kJetFlameCore;
  part({.kind = ShapeKind::Polygon,
        .points = FlamePoints({-0.03f, 0.33f}, 0.14f, 0.42f, -0.05f),
        .color = fire,
        .color2 = Color::Hex(0xFF3A2A),
        .gradient = Gradient::Vertical,
        .glowWidth = 0.1f,
        .glowColor = fire.WithAlpha(0.45f),
        .glows = true},
       0, {.outline = Paint::Fixed});
  part({.kind = ShapeKind::Polygon,
        .points = FlamePoints({-0.03f, 0.33f}, 0.07f, 0.22f, -0.02f),
        .color = fireCore,
        .glows = true},
       1, {.outline = Paint::Fixed});
}

void CharacterRig::Accessory::Bottle(const Accessory& part) {
  // The part's origin is moved to the bottle's foot, so the rotation tips the bottle about the
  // point where it stands. A positive angle turns counterclockwise, which leans it back, away from
  // +x.
  part.object.transform().SetLocalPosition({-0.04f, 0.33f, 0});
  part.object.transform().SetLocalRotation(12);
  part({.kind = ShapeKind::RoundedRect,
        .size = {0.2f, 0.26f},
        .cornerRadius = 0.07f,
        .offset = {0, 0.13f},
        .color = Color::White().WithAlpha(0.92f)},
       0, {.fill = Paint::Accent, .shade = 0.15f});
  part({.kind = ShapeKind::RoundedRect,
        .size = {0.08f, 0.12f},
        .cornerRadius = 0.03f,
        .offset = {0, 0.3f},
        .color = Color::White().WithAlpha(0.92f)},
       0, {.fill = Paint::Accent, .shade = 0.15f});
  part({.kind = ShapeKind::RoundedRect,
        .size = {0.1f, 0.045f},
        .cornerRadius = 0.015f,
        .offset = {0, 0.37f},
        .color = Color::Hex(0xB5773E)},
       1);
  part({.kind = ShapeKind::Rect,
        .size = {0.2f, 0.08f},
        .offset = {0, 0.12f},
        .color = Color::Hex(0xF6EBD2)},
       1);
  // A streak of shine: the Fixed outline role keeps operator() from drawing an ink border around
  // it.
  part({.kind = ShapeKind::RoundedRect,
        .size = {0.03f, 0.14f},
        .cornerRadius = 0.015f,
        .offset = {-0.055f, 0.16f},
        .color = Color::White().WithAlpha(0.6f),
        .outlineWidth = 0},
       1, {.outline = Paint::Fixed});
}

void CharacterRig::Accessory::FriedEgg(const Accessory& part) {
  part({.kind = ShapeKind::Polygon,
        .points = Blob({-0.02f, 0.36f}, {0.24f, 0.085f}, 5, 0.12f),
        .color = Color::Hex(0xFFFDF4)},
       0);
  part({.kind = ShapeKind::Circle,
        .radius = 0.085f,
        .offset = {0.01f, 0.41f},
        .color = Color::Hex(0xFFB21E),
        .color2 = Color::Hex(0xFFD65A),
        .gradient = Gradient::Vertical},
       1);
  part({.kind = ShapeKind::Circle,
        .radius = 0.022f,
        .offset = {0.04f, 0.44f},
        .color = Color::White().WithAlpha(0.85f),
        .outlineWidth = 0},
       1, {.outline = Paint::Fixed});
}

void CharacterRig::Accessory::EggShell(const Accessory& part) {
  std::vector<Vec2> shell;
  // Gives 17 points from (0.33, 0.24) over the top at y 0.54 to (-0.33, 0.24).
  for (int i = 0; i <= 16; ++i) {  // the dome, right to left
    const float t = kPi * static_cast<float>(i) / 16;
    shell.push_back({std::cos(t) * 0.33f, 0.24f + std::sin(t) * 0.3f});
  }
  // The dome already holds both ends of the edge, so only the 7 points between them are added. Odd
  // ones drop to 0.19 and even ones rise to 0.26, which makes the zigzag.
  for (int i = 1; i < 8; ++i)  // the broken edge, left to right
    shell.push_back({-0.33f + 0.66f * static_cast<float>(i) / 8, i % 2 ? 0.19f : 0.26f});
  part({.kind = ShapeKind::Polygon,
        .points = std::move(shell),
        .color2 = Color::White(),
        .gradient = Gradient::Vertical},
       0, {.fill = Paint::Accent, .shade = 0.1f, .fill2 = Paint::Accent});
  // A Vec3 serves here as a plain triple of x, y and radius; the other accessories use the same
  // device.
  for (auto [x, y, r] : {Vec3{-0.14f, 0.42f, 0.035f}, Vec3{0.1f, 0.46f, 0.028f}})
    part({.kind = ShapeKind::Circle,
          .radius = r,
          .offset = {x, y},
          .color = Color::White().WithAlpha(0.6f),
          .outlineWidth = 0},
         1, {.outline = Paint::Fixed});
}

void CharacterRig::Accessory::Comb(const Accessory& part) {
  const Color red = kAccessoryRed;
  for (auto [x, y, r] :
       {Vec3{-0.11f, 0.35f, 0.065f}, Vec3{0.0f, 0.39f, 0.08f}, Vec3{0.11f, 0.35f, 0.065f}})
    part({.kind = ShapeKind::Circle, .radius = r, .offset = {x, y}, .color = red}, 0);
  // The drop is mirrored around the origin first and moved afterwards. The other way round, the
  // flip would turn its y of -0.08 into 0.08.
  part({.kind = ShapeKind::Polygon,
        .points = Moved(Mirrored(FlamePoints({0, 0}, 0.035f, 0.1f, -0.02f)), {0.33f, -0.08f}),
        .color = red},
       0);
  // The comb always comes with the beak; Beak is also an accessory of its own in the table.
  Beak(part);
}

void CharacterRig::Accessory::Beak(const Accessory& part) {
  const Color beak = Color::Hex(0xFFA630);
  // The base at x 0.25 lies inside the body, whose front edge is at 0.35, so the beak looks
  // attached while its tip reaches 0.49.
  part({.kind = ShapeKind::Polygon,
        .points = {{0.25f, 0.03f}, {0.49f, -0.04f}, {0.25f, -0.12f}},
        .color = beak,
        .color2 = Color::Hex(0xFFD27A),
        .gradient = Gradient::Vertical},
       1);
}

// The holes are shades of the body colour, so they follow the skin. Accessories are drawn above
// the visor, so the holes are placed to miss it: the one at (0.1, -0.07) with radius 0.03 ends at
// y -0.04, just below the visor's lower edge at -0.035.
void CharacterRig::Accessory::CheeseHoles(const Accessory& part) {
  for (auto [x, y, r] :
       {Vec3{-0.2f, 0.17f, 0.05f}, Vec3{-0.22f, -0.12f, 0.065f}, Vec3{-0.04f, -0.28f, 0.04f},
        Vec3{0.22f, -0.2f, 0.045f}, Vec3{-0.08f, 0.29f, 0.035f}, Vec3{0.1f, -0.07f, 0.03f}})
    part({.kind = ShapeKind::Circle,
          .radius = r,
          .offset = {x, y},
          .color2 = Color::White(),
          .gradient = Gradient::Vertical,
          .outlineWidth = 0.012f},
         0, {.fill = Paint::Body, .shade = 0.45f, .fill2 = Paint::Body, .shade2 = 0.25f});
}

void CharacterRig::Accessory::Crown(const Accessory& part) {
  const Color red = kAccessoryRed;
  // Moves the origin to the crown's base, so the 8 degree tilt turns it about the head rather than
  // about the body's centre.
  part.object.transform().SetLocalPosition({-0.03f, 0.31f, 0});
  part.object.transform().SetLocalRotation(8);
  part({.kind = ShapeKind::Polygon,
        .points = {{-0.17f, 0},
                   {0.17f, 0},
                   {0.19f, 0.2f},
                   {0.095f, 0.11f},
                   {0, 0.23f},
                   {-0.095f, 0.11f},
                   {-0.19f, 0.2f}},
        .color = Palette::kFinishGoldDeep,
        .color2 = Palette::kFinishGold,
        .gradient = Gradient::Vertical},
       0);
  for (auto [x, y, r] :
       {Vec3{-0.09f, 0.05f, 0.028f}, Vec3{0.0f, 0.05f, 0.032f}, Vec3{0.09f, 0.05f, 0.028f}})
    part({.kind = ShapeKind::Circle,
          .radius = r,
          .offset = {x, y},
          .color = x == 0 ? red : Palette::kUiAccent,
          .outlineWidth = 0.012f},
         1);
}

void CharacterRig::Accessory::Horns(const Accessory& part) {
  // The sign mirrors one set of points to both sides. The front horn gets the higher order, so it
  // is drawn over the back one where they meet.
  for (int s : {-1, 1}) {
    const float sx = static_cast<float>(s);
    part({.kind = ShapeKind::Polygon,
          .points = {{0.09f * sx, 0.3f},
                     {0.22f * sx, 0.26f},
                     {0.27f * sx, 0.4f},
                     {0.25f * sx, 0.52f},
                     {0.19f * sx, 0.4f}},
          .color2 = Color::White(),
          .gradient = Gradient::Vertical},
         s < 0 ? 0 : 1, {.fill = Paint::Accent, .shade = 0.2f, .fill2 = Paint::Accent});
  }
}

void CharacterRig::Accessory::Bolt(const Accessory& part) {
  // A lightning bolt standing on the head like an antenna.
  part.object.transform().SetLocalPosition({0.02f, 0.3f, 0});
  // A negative angle turns clockwise, so the bolt leans forward, unlike the bottle and the crown.
  part.object.transform().SetLocalRotation(-10);
  // The white glow is only a start: the fill is a palette colour, so Recolour tints the glow with
  // the accent and keeps the alpha of 0.45.
  part({.kind = ShapeKind::Polygon,
        .points = {{0.02f, 0.0f},
                   {0.1f, 0.0f},
                   {0.02f, 0.14f},
                   {0.12f, 0.14f},
                   {-0.06f, 0.36f},
                   {-0.01f, 0.2f},
                   {-0.1f, 0.2f}},
        .glowWidth = 0.05f,
        .glowColor = Color::White().WithAlpha(0.45f),
        .glows = true},
       0, {.fill = Paint::Accent});
}

void CharacterRig::Accessory::RainCloud(const Accessory& part) {
  const Color cloud = Color::Hex(0x9AA3C4), cloudLight = Color::Hex(0xC9D0E6);
  // Three drops, 0.1 apart, with the middle one 0.03 lower. Their round tops reach just above the
  // cloud's lower edge at y 0.51, and the bar drawn last, one order higher, covers them there.
  for (int k = 0; k < 3; ++k)
    part({.kind = ShapeKind::Polygon,
          .points = Mirrored(FlamePoints({0, 0}, 0.02f, 0.06f, 0)),
          .offset = {-0.12f + 0.1f * static_cast<float>(k),
                     0.5f - 0.03f * static_cast<float>(k % 2)},
          .color = Color::Hex(0x7FC8FF),
          .outlineWidth = 0.01f},
         0);
  for (auto [x, y, r] :
       {Vec3{-0.12f, 0.6f, 0.08f}, Vec3{0.0f, 0.64f, 0.11f}, Vec3{0.12f, 0.6f, 0.08f}})
    part({.kind = ShapeKind::Circle,
          .radius = r,
          .offset = {x, y},
          .color = cloud,
          .color2 = cloudLight,
          .gradient = Gradient::Vertical},
         0);
  // The bar has no ink border and lies over the lower parts of the three puffs, hiding their
  // outlines there so they read as one cloud.
  part({.kind = ShapeKind::RoundedRect,
        .size = {0.36f, 0.1f},
        .cornerRadius = 0.05f,
        .offset = {0, 0.56f},
        .color = cloud},
       1, {.outline = Paint::Fixed});
}

// Replaces the accessory part with a new one for accessory_. The new shapes don't have their final
// palette colours yet, so a caller has to run Recolour afterwards, as AddCharacterRig and SetSkin
// do.
void CharacterRig::BuildAccessory() {
  for (auto it = parts_.begin(); it != parts_.end(); ++it)
    if (it->first == kAccessory) {
      if (GameObject* old = it->second.Get()) {
        // Hidden now, removed at the end of the frame.
        for (ShapeRenderer* s : old->GetComponents<ShapeRenderer>()) s->settings.visible = false;
        // Destruction waits until the end of the frame, so without the hiding above both the old
        // and the new accessory would be drawn in this one.
        old->scene().Destroy(*old);
      }
      // The entry has to go, or Part would keep finding the old object under this name. Erasing
      // invalidates the iterator, hence the break right after it.
      parts_.erase(it);
      break;
    }
  GameObject* body = Part(kBody);
  if (!body) return;
  // The part is created even when no builder matches accessory_. SetSkin can then tell "built, but
  // empty" from "missing" and doesn't rebuild it on each call.
  GameObject& a = AddChild(*body, kAccessory, {0, 0});
  using Builder = void (*)(const Accessory&);
  static constexpr std::pair<SkinAccessory, Builder> kBuilders[] = {
      {SkinAccessory::Flame, &Accessory::Flame},
      {SkinAccessory::Bottle, &Accessory::Bottle},
      {SkinAccessory::FriedEgg, &Accessory::FriedEgg},
      {SkinAccessory::EggShell, &Accessory::EggShell},
      {SkinAccessory::Comb, &Accessory::Comb},
      {SkinAccessory::Beak, &Accessory::Beak},
      {SkinAccessory::CheeseHoles, &Accessory::CheeseHoles},
      {SkinAccessory::Crown, &Accessory::Crown},
      {SkinAccessory::Horns, &Accessory::Horns},
      {SkinAccessory::Bolt, &Accessory::Bolt},
      {SkinAccessory::RainCloud, &Accessory::RainCloud},
  };
  const Accessory part{.rig = *this, .object = a, .line = 0.03f, .ink = palette_.outline};
  // An accessory without a row in the table draws nothing. A new one needs both a builder and a
  // row here.
  for (const auto& [accessory, build] : kBuilders)
    if (accessory == accessory_) build(part);
}

void CharacterRig::SetSkin(const SkinPalette& palette, SkinAccessory accessory) {
  // The palette is stored first because BuildAccessory takes its ink from it.
  palette_ = palette;
  // Shapes are rebuilt only when the accessory changes or its part has gone. A change of palette
  // alone is handled by Recolour below.
  if (accessory != accessory_ || !Part(kAccessory)) {
    accessory_ = accessory;
    BuildAccessory();
  }
  Recolour();
}

// Null means that the name is unknown or that the object has been destroyed, so callers check the
// result before using it.
GameObject* CharacterRig::Part(std::string_view name) const {
  for (const auto& [partName, object] : parts_)
    if (partName == name) return object.Get();
  return nullptr;
}

// ---- Posing ---------------------------------------------------------------------------------

void CharacterRig::LateUpdate() {
  Pose();
}

// Writes each joint from the rest layout plus the current channel values, never from the previous
// pose, so nothing builds up over time. Without an animator the channels read 0 and the rig stands
// at rest.
void CharacterRig::Pose() {
  const Animator* animator = GetComponent<Animator>();
  // Done before any part is looked up, so a skin change shows in the same pose.
  if (animator) WearLookOf(animator->animationSet());
  auto channel = [&](std::string_view name) {
    const float v = animator ? animator->Channel(name) : 0.f;
    // A NaN would pass through std::clamp unchanged and spoil the transforms, so values that
    // aren't finite count as 0.
    return std::isfinite(v) ? v : 0.f;
  };
  const float legSwing = channel(RigChannel::kLegSwing);
  const float armAngle = channel(RigChannel::kArmAngle);
  const float armSwing = channel(RigChannel::kArmSwing);
  const float bob = channel(RigChannel::kBodyBob);
  const float jet = std::clamp(channel(RigChannel::kJetFlame), 0.f, 1.f);
  // The limit keeps the root's height scale between 0.5 and 1.5, so the character can't flatten to
  // nothing or turn upside down.
  const float squash = std::clamp(channel(RigChannel::kSquash), -0.5f, 0.5f);
  const float lean = channel(RigChannel::kLean);

  auto rotate = [&](std::string_view name, float degrees) {
    if (GameObject* p = Part(name)) p->transform().SetLocalRotation(degrees);
  };
  // Positive squash makes the rig lower and wider, negative makes it taller and narrower: -0.16
  // gives 0.92 in x and 1.16 in y. The root's origin is at the feet, so they stay on the ground.
  if (GameObject* root = Part(kRoot))
    root->transform().SetLocalScale(
        {def_.scale * (1 + squash * 0.5f), def_.scale * (1 - squash), 1});
  rotate(kLegFront, legSwing);
  rotate(kLegBack, -legSwing);
  // Forward is +x: leaning forward turns the body clockwise.
  if (GameObject* body = Part(kBody)) {
    body->transform().SetLocalPosition({kBodyAt + Vec2{0, bob}, 0});
    body->transform().SetLocalRotation(-lean);
  }
  // The arms hang from a body that may lean: raise them relative to the world's vertical.
  rotate(kArmFront, armAngle - armSwing + lean);
  // In the run clip, lean is 9, arm angle 14 and swing at most 28. The front arm gets 14 - 28 + 9
  // = -5 in the body's space, and the body's own -9 brings it to -14, just what the angle and
  // swing ask for.
  rotate(kArmBack, armAngle + armSwing + lean);

  const bool burning = jet > kFlameVisible;
  // The flame's length follows the jet value directly and its width only slightly: 0.8 gives 0.96
  // in x and 0.8 in y. While it is off, y is held at 1 so the hidden part doesn't keep a scale of
  // zero.
  if (GameObject* flame = Part(kFlame))
    flame->transform().SetLocalScale({0.8f + 0.2f * jet, burning ? jet : 1.f, 1});
  for (const Ref<ShapeRenderer>& f : flame_)
    if (f) f->settings.visible = burning;
}

// ---- The animation set ----------------------------------------------------------------------

namespace {

struct Keys {
  std::string_view channel;
  std::vector<Keyframe> keys;
};

// A clip over all rig channels: the given keys, and a held 0 for the channels not given.
AnimClipPtr RigClip(std::string name, float length, bool loop, std::vector<Keys> given) {
  // Only channels listed here get a track. Keys given for any other name are dropped without a
  // sign, so a new rig channel must be added to this list.
  constexpr std::string_view kAll[] = {
      RigChannel::kLegSwing, RigChannel::kArmAngle, RigChannel::kArmSwing, RigChannel::kBodyBob,
      RigChannel::kJetFlame, RigChannel::kSquash,   RigChannel::kLean};
  std::vector<AnimationTrack> tracks;
  for (std::string_view channel : kAll) {
    auto it = std::find_if(given.begin(), given.end(),
                           [&](const Keys& k) { return k.channel == channel; });
    // A channel that wasn't given gets a single key of 0 at time 0, its rest value.
    std::vector<Keyframe> keys = it != given.end() ? it->keys : std::vector<Keyframe>{{0, 0}};
    // The flame flickers from key to key; everything else swings smoothly.
    const Interpolation how =
        channel == RigChannel::kJetFlame ? Interpolation::Linear : Interpolation::Smooth;
    tracks.push_back(AnimationTrack::ToChannel(channel, std::move(keys), how));
  }
  return MakeClip(
      {.name = std::move(name), .length = length, .loop = loop, .tracks = std::move(tracks)});
}

// Keys for a swing between +amplitude and -amplitude over `period`.
std::vector<Keyframe> Swing(float period, float amplitude, float centre = 0) {
  // The first and last keys are equal, so a loop closes without a jump. Swing(0.6, 12, -4) goes
  // from 8 to -16 and back to 8.
  return {
      {0, centre + amplitude}, {period * 0.5f, centre - amplitude}, {period, centre + amplitude}};
}

// Keys that rise to `peak` twice per `period` (a step's bounce).
std::vector<Keyframe> Bounce(float period, float low, float peak) {
  // With a period of 0.44 the peaks fall at 0.11 and 0.33. A leg Swing of the same period has its
  // extremes at 0, 0.22 and 0.44, so the body is highest as the legs pass each other.
  return {{0, low},
          {period * 0.25f, peak},
          {period * 0.5f, low},
          {period * 0.75f, peak},
          {period, low}};
}

}  // namespace

// Makes one clip per state, paired with the state's bare name. `manner` shapes the idle clip
// fully, while in the run it only scales the bob; the other clips are the same for each skin.
std::vector<std::pair<std::string, AnimClipPtr>> MakeCharacterClips(const SkinManner& manner,
                                                                    std::string_view prefix) {
  using namespace RigChannel;
  std::vector<std::pair<std::string, AnimClipPtr>> clips;
  auto add = [&](std::string_view state, float length, bool loop, std::vector<Keys> keys) {
    // The prefix goes into the clip's name only. The state half of the pair stays bare, because it
    // has to match the states of the set that the clips go into.
    std::string name =
        prefix.empty() ? std::string(state) : std::string(prefix) + "/" + std::string(state);
    clips.emplace_back(std::string(state), RigClip(std::move(name), length, loop, std::move(keys)));
  };
  const float breath = manner.bounce;
  // A tempo of 1 gives a breath of 2 seconds. The floor of 0.1 limits it to 20 seconds and keeps a
  // zero or negative tempo from producing an infinite or negative length.
  const float idle = 2.0f / std::max(manner.tempo, 0.1f), mid = idle * 0.5f;
  add(CharacterState::kIdle, idle, true,
      {{kBodyBob, {{0, 0}, {mid, 0.025f * breath}, {idle, 0}}},
       {kArmAngle, {{0, 12 + manner.arms}, {mid, 18 + manner.arms}, {idle, 12 + manner.arms}}},
       {kArmSwing, Swing(idle, 2)},
       {kSquash, {{0, 0.01f * breath}, {mid, -0.02f * breath}, {idle, 0.01f * breath}}},
       {kLean, {{0, manner.lean}}}});
  constexpr float kStride = 0.44f;
  add(CharacterState::kRun, kStride, true,
      {{kLegSwing, Swing(kStride, 34)},
       {kArmSwing, Swing(kStride, 28)},
       {kArmAngle, {{0, 14}}},
       {kBodyBob, Bounce(kStride, 0, 0.045f * manner.bounce)},
       {kSquash, Bounce(kStride, 0.04f, -0.02f)},
       {kLean, {{0, 9}}}});
  // Plays once. It starts stretched, with squash at -0.16, and eases almost back to normal while
  // the arms go up from 115 to 155 degrees.
  add(CharacterState::kJump, 0.35f, false,
      {{kLegSwing, {{0, 8}, {0.15f, 30}}},
       {kArmAngle, {{0, 115}, {0.15f, 155}}},
       {kArmSwing, {{0, 0}, {0.15f, 14}}},
       {kBodyBob, {{0, 0.03f}}},
       {kSquash, {{0, -0.16f}, {0.2f, -0.05f}, {0.35f, -0.02f}}},
       {kLean, {{0, 4}}}});
  add(CharacterState::kFall, 0.6f, true,
      {{kLegSwing, Swing(0.6f, 12, -4)},
       {kArmAngle, {{0, 128}}},
       {kArmSwing, Swing(0.6f, 16)},
       {kSquash, {{0, -0.04f}}},
       {kLean, {{0, -5}}}});
  add(CharacterState::kGrab, 1.6f, true,
      {{kArmAngle, {{0, 70}, {0.8f, 76}, {1.6f, 70}}},
       {kLegSwing, {{0, 7}}},
       {kBodyBob, {{0, 0}, {0.8f, 0.015f}, {1.6f, 0}}},
       {kSquash, {{0, 0.03f}}},
       {kLean, {{0, -6}}}});
  constexpr float kCarryStride = 0.5f;
  // Runs with the arms held out near 74 degrees and a shorter leg swing than the plain run. It
  // leans back by 3 where the run leans forward by 9.
  add(CharacterState::kGrabRun, kCarryStride, true,
      {{kLegSwing, Swing(kCarryStride, 26)},
       {kArmAngle, {{0, 74}}},
       {kArmSwing, Swing(kCarryStride, 5)},
       {kBodyBob, Bounce(kCarryStride, 0, 0.03f)},
       {kSquash, Bounce(kCarryStride, 0.04f, 0)},
       {kLean, {{0, -3}}}});
  // The only clip with keys for the jet flame. They stay between 0.74 and 1, well above
  // kFlameVisible, so the flame flickers but doesn't go out.
  add(CharacterState::kJetpack, 1.2f, true,
      {{kJetFlame,
        {{0, 0.8f},
         {0.1f, 1},
         {0.2f, 0.74f},
         {0.3f, 0.95f},
         {0.4f, 0.8f},
         {0.5f, 1},
         {0.6f, 0.77f},
         {0.7f, 0.97f},
         {0.8f, 0.82f},
         {0.9f, 1},
         {1.0f, 0.75f},
         {1.1f, 0.94f},
         {1.2f, 0.8f}}},
       {kLegSwing, Swing(1.2f, 7, 3)},
       {kArmAngle, {{0, 28}, {0.6f, 38}, {1.2f, 28}}},
       {kArmSwing, Swing(1.2f, 6)},
       {kBodyBob, {{0, 0}, {0.6f, 0.04f}, {1.2f, 0}}},
       {kLean, {{0, 3}}}});
  return clips;
}

AnimationSetPtr MakeCharacterAnimationSet(std::string name) {
  namespace P = CharacterParam;
  namespace S = CharacterState;
  AnimationSetBuilder builder(std::move(name));
  // Grounded starts out true, so a character that hasn't had its parameters set yet fits the idle
  // rule.
  builder.Bool(std::string(P::kIsJumping))
      .Bool(std::string(P::kIsFalling))
      .Bool(std::string(P::kIsGrounded), true)
      .Float(std::string(P::kYVelocity))
      .Bool(std::string(P::kRunning))
      .Bool(std::string(P::kIsGrabbing))
      .Bool(std::string(P::kJetpack));
  for (auto& [state, clip] : MakeCharacterClips()) builder.State({.name = state, .clip = clip});
  builder.DefaultState(std::string(S::kIdle));

  // Shared by the rules below so that they exclude one another. Jetpack wins over grabbing, and
  // grabbing over ground and air movement, through these conditions rather than through the order
  // of the rules.
  const Condition earth = When::False(P::kJetpack), free = When::False(P::kIsGrabbing);
  auto rule = [&](std::string_view to, std::vector<Condition> conditions, float fade = 0.1f) {
    builder.Transition({.from = kAnyState,
                        .to = std::string(to),
                        .conditions = std::move(conditions),
                        .duration = fade});
  };
  rule(S::kJetpack, {When::True(P::kJetpack)}, 0.15f);
  // Neither grab rule looks at kIsGrounded, so the holding pose also stays on in the air.
  rule(S::kGrabRun, {earth, When::True(P::kIsGrabbing), When::True(P::kRunning)});
  rule(S::kGrab, {earth, When::True(P::kIsGrabbing), When::False(P::kRunning)});
  rule(S::kRun, {earth, free, When::True(P::kIsGrounded), When::True(P::kRunning)});
  rule(S::kIdle, {earth, free, When::True(P::kIsGrounded), When::False(P::kRunning)});
  // Vertical speeds within kAirborneSpeed of 0 match neither this rule nor the fall rule, so near
  // the top of a jump the current state simply carries on.
  rule(S::kJump,
       {earth, free, When::False(P::kIsGrounded), When::Greater(P::kYVelocity, kAirborneSpeed)},
       0.05f);
  rule(S::kFall,
       {earth, free, When::False(P::kIsGrounded), When::Less(P::kYVelocity, -kAirborneSpeed)},
       0.12f);
  return builder.Build();
}

namespace {

// The looks of the skins' sets. Keyed by the set's control block, so an entry never answers for
// another set, even one that later takes a freed set's address; entries of freed sets are
// dropped as new ones come in.
std::map<std::weak_ptr<const AnimationSet>, SkinLook, std::owner_less<>>& SkinLooks() {
  // Created on first use. The weak keys don't keep a set alive, and owner_less orders them by
  // control block, so the order holds even after a set has been freed.
  static std::map<std::weak_ptr<const AnimationSet>, SkinLook, std::owner_less<>> looks;
  return looks;
}

}  // namespace

// Builds the common states and rules, swaps in clips made for `manner`, and registers `look` for
// the result. A rig whose animator plays this set then puts the look on by itself, through
// WearLookOf.
AnimationSetPtr MakeSkinAnimationSet(std::string name, const SkinLook& look,
                                     const SkinManner& manner) {
  const AnimationSetPtr base = MakeCharacterAnimationSet(name);
  AnimationSetPtr set = AnimationSet::Override(*base, name, MakeCharacterClips(manner, name));
  auto& looks = SkinLooks();
  // The sweep runs only when a new set is made, so entries of freed sets can remain until then.
  std::erase_if(looks, [](const auto& entry) { return entry.first.expired(); });
  looks[set] = look;
  return set;
}

// Returns nothing for a null set or for one that MakeSkinAnimationSet didn't register, such as the
// plain character set.
std::optional<SkinLook> SkinLookOf(const AnimationSetPtr& set) {
  if (!set) return std::nullopt;
  const auto& looks = SkinLooks();
  const auto it = looks.find(set);
  if (it == looks.end()) return std::nullopt;
  return it->second;
}

void CharacterRig::WearLookOf(const AnimationSetPtr& set) {
  // Neither pointer ordering before the other means that they share a control block, which also
  // holds when both are empty. That makes the test work without locking the weak pointer.
  const bool same = !wornSet_.owner_before(set) && !set.owner_before(wornSet_);
  // Returning early for the set already worn avoids a lookup on each pose, and it leaves a skin
  // chosen directly through SetSkin in place until the animator's set changes.
  if (same && !wornSet_.expired()) return;
  // Remembered even if the set has no look, so it isn't looked up again on the next pose. In that
  // case the current skin stays on.
  wornSet_ = set;
  if (const std::optional<SkinLook> look = SkinLookOf(set)) SetSkin(*look);
}

}  // namespace sky

// Beams: a line style per kind and the flow of its pattern.

#include "presentation/art/pieces.h"

#include <cmath>
#include <string_view>

#include "engine/scene.h"
#include "presentation/art/piece_shapes.h"

namespace sky {

// The switch has no default, so a value outside the enum falls through to "Beam". The names are
// string literals, so the returned view stays valid for the whole run.
std::string_view BeamKindName(BeamKind kind) {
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
  struct Style {
    float width;
    Color hot, color;
    LinePattern pattern;
    float period, glow;
  };
  // A lambda called on the spot, so that each case can return a whole Style and the final return
  // covers values outside the enum with a plain white line that has no glow width.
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
                 .sortingLayer = SortingLayer::Default,
                 .sortingOrder = kBeamSortingOrder};
}

// How far the pattern moves per second, in the units of patternOffset. The solid emitter line has
// nothing to move, so its speed is 0 and AddBeamArt gives it no BeamFlow. A kind with a speed also
// needs a pattern with a period above 0, because Update wraps by that period.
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

void BeamFlow::Update() {
  // An explicit line wins; otherwise the renderer on the same object is looked up on each update.
  LineRenderer* lr = line ? line.Get() : GetComponent<LineRenderer>();
  if (!lr || speed == 0) return;
  // With a period of 0.8 and an offset of 0.79, a step of 0.02 gives 0.81, which wraps to 0.01.
  // The pattern looks the same one period on, so the wrap doesn't show.
  const float period = lr->PatternPeriod();
  // Wrapped, so hours of play never lose float precision.
  lr->settings.patternOffset =
      std::fmod(lr->settings.patternOffset + speed * scene().time().deltaTime(), period);
}

LineRenderer& AddBeamArt(GameObject& object, BeamKind kind) {
  LineRenderer& lr = object.AddComponent<LineRenderer>(BeamStyle(kind));
  // The flow component is added only for a moving pattern, so a still beam costs no update.
  if (const float speed = BeamFlowSpeed(kind); speed != 0) {
    BeamFlow& flow = object.AddComponent<BeamFlow>();
    flow.line = lr;
    flow.speed = speed;
  }
  return lr;
}

}  // namespace sky

/*
 * Draws a sibling ParticleSystem's particles as filled circles queued on the painter, and reports
 * the box enclosing them, both reading the system's live list on each call.
 */
#include "engine/render/particle_renderer.h"

#include <algorithm>

#include "engine/anim/particles.h"

namespace sky {

Bounds ParticleRenderer::bounds() const {
  const ParticleSystem* system = GetComponent<ParticleSystem>();
  const Vec2 origin = transform().position().xy();
  // With nothing to enclose, the box collapses to a point at the transform's position.
  if (!system || system->particleCount() == 0) return {origin, origin};
  Bounds b{};
  bool first = true;
  for (const Particle& p : system->particles()) {
    const Vec2 at = system->WorldPosition(p);
    // Size is a diameter; a negative one counts as zero, so min never passes max.
    const float r = std::max(p.size, 0.f) * 0.5f;
    Bounds one{at - Vec2{r, r}, at + Vec2{r, r}};
    // The first particle replaces the default box, which would otherwise stretch the result to
    // include its own corners.
    if (first) {
      b = one;
      first = false;
    } else {
      b.Encapsulate(one.min);
      b.Encapsulate(one.max);
    }
  }
  return b;
}

void ParticleRenderer::Draw(DrawContext& ctx) const {
  const ParticleSystem* system = GetComponent<ParticleSystem>();
  if (!system) return;
  for (const Particle& p : system->particles()) {
    // Size 0.5 at 100 pixels per unit gives a radius of 25 pixels.
    const float radius = p.size * 0.5f * ctx.pixelsPerUnit;
    if (radius <= 0 || p.color.a <= 0) continue;
    ctx.painter.FillCircle(ctx.WorldToPixel(system->WorldPosition(p)), radius,
                           Color{p.color.r, p.color.g, p.color.b, p.color.a});
  }
}

}  // namespace sky

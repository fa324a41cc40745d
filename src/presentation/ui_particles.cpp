/*
 * Paints the particles of the system on the same object as circles on the UI, and paints nothing
 * when there is no such system.
 */
#include "presentation/ui_particles.h"

#include "engine/anim/particles.h"

namespace sky {

void UiParticles::Draw(const UiDrawContext& ctx) {
  const ParticleSystem* system = GetComponent<ParticleSystem>();
  if (!system) return;
  const float k = pixelsPerUnit * ctx.scale;
  const Vec2 centre = ctx.rect.center();
  for (const Particle& p : system->particles()) {
    const UiColor color{p.color.r, p.color.g, p.color.b, p.color.a};
    // A particle's size is its diameter: at 100 pixels per unit and scale 1, size 0.2 gives radius
    // 10.
    ctx.painter.FillCircle(centre + p.position * k, 0.5f * p.size * k, color);
  }
}

}  // namespace sky

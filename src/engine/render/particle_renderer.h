#pragma once
// ParticleRenderer: draws the particles of the ParticleSystem on its own object as round dots,
// each at its current size (the dot's diameter, world units) and colour. Part of the render
// module; render.h is the overview.
//
//   auto& sparks = object.AddComponent<ParticleSystem>(ParticleSystemDef{.burstCount = 30});
//   object.AddComponent<ParticleRenderer>(ParticleRendererDef{.sortingLayer =
//   SortingLayer::Effects});

#include "engine/render/drawable.h"
#include "engine/render/render_types.h"

namespace sky {

struct ParticleRendererDef {
  SortingLayer sortingLayer = SortingLayer::Effects;
  int sortingOrder = 0;
  bool visible = true;
  bool glows = false;  // also lit by the camera's post-processing glow
};

class ParticleRenderer : public Drawable {
 public:
  explicit ParticleRenderer(ParticleRendererDef def = {}) : settings(def) {}

  // Read at every draw.
  ParticleRendererDef settings;

  SortingLayer sortingLayer() const override { return settings.sortingLayer; }
  int sortingOrder() const override { return settings.sortingOrder; }
  bool visible() const override { return settings.visible; }
  bool glows() const override { return settings.glows; }
  // The box around the live particles (the object's position when there are none).
  Bounds bounds() const override;
  void Draw(DrawContext& ctx) const override;
};

}  // namespace sky

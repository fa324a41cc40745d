#include "presentation/skin_pictures.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "economy/skin_catalogue.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/ui/render_ui_painter.h"
#include "presentation/art/character_rig.h"

namespace sky {
namespace {

// Room around the figures for the edges' smoothing, in rig units.
constexpr float kEdge = 0.02f;

// The 19 rigs in their rest pose, on a scene of their own that never runs a frame: the pictures
// paint their shapes straight onto the interface.
struct SkinStage {
  struct Figure {
    std::vector<const ShapeRenderer*> shapes;  // back to front
  };
  Scene scene;
  std::array<Figure, kSkinCount> figures;
  // Rig space around every skin: all pictures share one scale and stand on one floor, so a
  // row of avatars lines up and the tallest accessory still fits.
  Bounds frame;
};

void CollectShapes(const Transform& t, std::vector<const ShapeRenderer*>& out) {
  for (const ShapeRenderer* s : t.gameObject().GetComponents<ShapeRenderer>())
    if (s->settings.visible) out.push_back(s);
  for (const Transform* child : t.children()) CollectShapes(*child, out);
}

Bounds BoundsOf(const std::vector<const ShapeRenderer*>& shapes) {
  Bounds out;
  for (size_t i = 0; i < shapes.size(); ++i) {
    const Bounds b = shapes[i]->drawnBounds();
    if (i == 0) out = b;
    out.Encapsulate(b.min);
    out.Encapsulate(b.max);
  }
  return out;
}

std::shared_ptr<SkinStage> BuildStage() {
  auto stage = std::make_shared<SkinStage>();
  for (const SkinEntry& skin : SkinCatalogue()) {
    GameObject& figure = stage->scene.CreateObject("Skin" + std::string(skin.name));
    CharacterRig& rig = AddCharacterRig(figure, skin.palette, skin.accessory);
    rig.Pose();
    SkinStage::Figure& f = stage->figures[skin.index];
    CollectShapes(figure.transform(), f.shapes);
    std::stable_sort(f.shapes.begin(), f.shapes.end(),
                     [](const ShapeRenderer* a, const ShapeRenderer* b) {
                       return a->sortingOrder() < b->sortingOrder();
                     });
    const Bounds b = BoundsOf(f.shapes);
    if (skin.index == 0) stage->frame = b;
    stage->frame.Encapsulate(b.min);
    stage->frame.Encapsulate(b.max);
  }
  stage->frame.Expand(kEdge);
  return stage;
}

void DrawFigure(const SkinStage& stage, int index, Renderer& renderer, const UiRect& rect,
                UiColor tint) {
  const SkinStage::Figure& figure = stage.figures[index];
  const Bounds& frame = stage.frame;
  const Vec2 size = frame.size();
  if (size.x <= 0 || size.y <= 0 || rect.width <= 0 || rect.height <= 0) return;
  // Fill the height (or the width, for a narrow rectangle); feet on the bottom edge.
  const float ppu = std::min(rect.height / size.y, rect.width / size.x);
  const float left = rect.center().x - frame.center().x * ppu;
  const float bottom = rect.y + (rect.height - size.y * ppu) * 0.5f - frame.min.y * ppu;
  const float targetHeight = renderer.targetSize().y;
  // Rig units -> target pixels, y down.
  const Affine2 view{ppu, 0, 0, -ppu, left, targetHeight - bottom};
  for (const ShapeRenderer* s : figure.shapes) {
    ShapeDef def = s->settings;
    def.color = def.color * tint;
    def.color2 = def.color2 * tint;
    def.outlineColor = def.outlineColor * tint;
    def.glowColor = def.glowColor * tint;
    PaintShape(renderer.painter(), def, view * s->transform().WorldMatrix(), ppu);
  }
}

}  // namespace

void RegisterSkinPictures(RenderUiPainter& painter) {
  std::shared_ptr<const SkinStage> stage = BuildStage();
  for (const SkinEntry& skin : SkinCatalogue())
    painter.RegisterPicture(
        SkinPictureName(skin.index),
        [stage, index = skin.index](Renderer& r, const UiRect& rect, UiColor tint) {
          DrawFigure(*stage, index, r, rect, tint);
        });
}

}  // namespace sky

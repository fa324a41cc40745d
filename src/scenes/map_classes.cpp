#include "scenes/map_classes.h"

#include "engine/render/render.h"
#include "flow/lv_button.h"
#include "mechanics/save_box_position.h"
#include "presentation/art/palette.h"

namespace sky {
namespace {

// A stone plinth with a slim post that carries the level's sign, drawn behind the character.
void AddPedestalArt(GameObject& object) {
  const Color outline = Palette::kDoorFrame;
  auto shape = [&](ShapeDef d, int order) {
    d.sortingOrder = 3 + order;
    object.AddComponent<ShapeRenderer>(std::move(d));
  };
  // A soft halo where the sign hangs.
  shape({.kind = ShapeKind::Circle,
         .radius = 0.55f,
         .offset = kLevelSignOffset,
         .color = Palette::kStationGlow.WithAlpha(0.12f),
         .glowWidth = 0.5f,
         .glowColor = Palette::kStationGlow.WithAlpha(0.18f)},
        0);
  shape({.kind = ShapeKind::RoundedRect,
         .size = {0.14f, 1.5f},
         .cornerRadius = 0.05f,
         .offset = {0, 1.1f},
         .color = Palette::kStationTrim,
         .color2 = Palette::kStationBody,
         .gradient = Gradient::Horizontal,
         .outlineWidth = 0.025f,
         .outlineColor = outline},
        1);
  shape({.kind = ShapeKind::Polygon,
         .points = {{-0.65f, 0}, {0.65f, 0}, {0.5f, 0.34f}, {-0.5f, 0.34f}},
         .color = Palette::kStationBodyDark,
         .color2 = Palette::kStationBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f,
         .outlineColor = outline},
        2);
  shape({.kind = ShapeKind::RoundedRect,
         .size = {0.8f, 0.16f},
         .cornerRadius = 0.06f,
         .offset = {0, 0.42f},
         .color = Palette::kStationTrim,
         .outlineWidth = 0.03f,
         .outlineColor = outline},
        3);
}

}  // namespace

void RegisterMapClasses(LevelClassRegistry& r) {
  r.Register({"LvButton", {{"myIndex", TiledPropertyType::Int, 1, true}}, [](LevelObject& o) {
                o.object().AddComponent<LvButton>().myIndex = o.Int("myIndex");
                AddPedestalArt(o.object());
              }});
  const ClassSpec* box = r.Find("Box");
  r.Register({"MapBox",
              {{"myBoxIndex", TiledPropertyType::String, std::string(), true}},
              [buildBox = box ? box->build : nullptr](LevelObject& o) {
                if (buildBox) buildBox(o);
                o.object().AddComponent<saveBoxPosition>().myBoxIndex = o.String("myBoxIndex");
              }});
}

}  // namespace sky

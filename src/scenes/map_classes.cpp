/*
 * Registers two map classes, each a property list with a function that gives a placed object its
 * components; MapBox reuses the build function and shape rule of Box.
 */
#include "scenes/map_classes.h"

#include "core/scene_index.h"
#include "flow/lv_button.h"
#include "mechanics/save_box_position.h"
#include "presentation/art/pieces.h"

namespace sky {

void RegisterMapClasses(LevelClassRegistry& r) {
  r.Register({"LvButton",
              {{"myIndex", TiledPropertyType::Int, 1, true, 1, scenes::kLevelCount}},
              [](LevelObject& o) {
                o.object().AddComponent<LvButton>().myIndex = o.Int("myIndex");
                AddPedestalArt(o.object(), kLevelSignOffset);
              }});
  // Without Box, a MapBox gets its place saver but no crate. The build function is captured by
  // value, so building never goes through this pointer.
  const ClassSpec* box = r.Find("Box");
  r.Register({"MapBox",
              {{"myBoxIndex", TiledPropertyType::String, std::string(), true}},
              [buildBox = box ? box->build : nullptr](LevelObject& o) {
                if (buildBox) buildBox(o);
                o.object().AddComponent<saveBoxPosition>().myBoxIndex = o.String("myBoxIndex");
              },
              box ? box->shape : ShapeRule::RectangleOrPoint});
}

}  // namespace sky

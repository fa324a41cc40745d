/*
 * Places a level-select button on the map: the first callback adds the component with its level
 * number and pedestal, and the second gives it the rig's level loader.
 */
#include "core/level_rig_context.h"
#include "core/scene_index.h"
#include "flow/flow_classes.h"
#include "flow/level_loader.h"
#include "flow/lv_button.h"
#include "presentation/art/pieces.h"

namespace sky {

ClassSpec LvButtonClass() {
  return {"LvButton",
          {{"myIndex", TiledPropertyType::Int, 1, true, 1, scenes::kLevelCount}},
          [](LevelObject& o) {
            o.object().AddComponent<LvButton>().myIndex = o.Int("myIndex");
            AddPedestalArt(o.object(), kLevelSignOffset);
          },
          ShapeRule::Anchor,
          // The rig's loader opens the level.
          [](LevelObject& o) {
            const LevelRigContext* rig = o.context<LevelRigContext>();
            LvButton* level = o.object().GetComponent<LvButton>();
            // Without a rig no loader is set here, and an open level clicked without one reports
            // it instead of loading.
            if (rig && level) level->levelLoader = rig->gameManager->GetComponent<LevelLoader>();
          }};
}

}  // namespace sky

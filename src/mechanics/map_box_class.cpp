/*
 * Builds a MapBox on top of Box: Box's own build step runs first, then saveBoxPosition is added
 * with its key, while shape rule and link step stay Box's.
 */
#include <string>

#include "mechanics/mechanics_classes.h"
#include "mechanics/save_box_position.h"
#include "player/player_classes.h"

namespace sky {

ClassSpec MapBoxClass() {
  const ClassSpec box = BoxClass();
  return {"MapBox",
          {{"myBoxIndex", TiledPropertyType::String, std::string(), true}},
          [buildBox = box.build](LevelObject& o) {
            buildBox(o);
            o.object().AddComponent<saveBoxPosition>().myBoxIndex = o.String("myBoxIndex");
          },
          box.shape,
          box.link};
}

}  // namespace sky

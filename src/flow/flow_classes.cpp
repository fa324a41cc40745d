/*
 * Adds the goal and the level-select button to the given registry.
 */
#include "flow/flow_classes.h"

namespace sky {

void RegisterFlowClasses(LevelClassRegistry& registry) {
  registry.Register(FinishPointClass());
  registry.Register(LvButtonClass());
}

}  // namespace sky

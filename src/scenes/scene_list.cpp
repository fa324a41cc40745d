#include "scenes/scene_list.h"

#include <string>

#include "core/scene_index.h"

namespace sky {

std::vector<SceneBuilder> BuildSceneList() {
  std::vector<SceneBuilder> list;
  list.reserve(scenes::kSceneCount);
  for (int i = 0; i < scenes::kSceneCount; ++i) {
    // Screens and levels are built by their own builders as they arrive; until then a scene is an
    // empty world with one object naming it.
    list.push_back([i](Scene& scene) { scene.CreateObject("Scene " + std::to_string(i)); });
  }
  return list;
}

}  // namespace sky

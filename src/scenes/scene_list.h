#pragma once
// The game's scene list: one builder per build index.

#include <vector>

#include "engine/scene.h"

namespace sky {

struct SceneListOptions {
  bool developerMode = false;  // --dev: levels reload when their map files change
};

std::vector<SceneBuilder> BuildSceneList(const SceneListOptions& options = {});

}  // namespace sky

#pragma once
// The game's scene list: one builder per build index.

#include <vector>

#include "engine/scene.h"

namespace sky {

std::vector<SceneBuilder> BuildSceneList();

}  // namespace sky

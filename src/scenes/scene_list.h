#pragma once
// The game's scene list: one builder per build index.

#include <vector>

#include "engine/scene.h"

namespace sky {

struct SceneListOptions {
  // --dev: levels reload when their map files change, and the box rig (box_rig_scene.h) follows
  // the game's scenes
  bool developerMode = false;
};

std::vector<SceneBuilder> BuildSceneList(const SceneListOptions& options = {});

// The objects that live for the whole run, made once at start-up before the first scene loads and
// carried across scene changes: the sound player, the save notice, the turn-the-device notice, the
// ad services and the rewarded-ad manager, and the game-services account's overlays (the sign-in
// manager comes with the title screens). A second call adds nothing.
void CreateLongLivedObjects(Scene& scene);

}  // namespace sky

#pragma once
// The box rig: a developer scene (skylift --dev --scene 24, past the game's own list) that checks
// the physics by dropping a crate a second from assets/dev/box_rig.tmj's boxSpawner onto the
// floor. Each crate counts itself once it has landed, and the spawner logs the count after every
// drop, so a change that leaves boxes sliding, bouncing or sinking shows in the log.

#include <filesystem>

#include "core/scene_index.h"
#include "engine/scene.h"

namespace sky {

inline constexpr int kBoxRigScene = scenes::kSceneCount;

std::filesystem::path BoxRigMapPath();

// The rig's map with its ground, a camera over the whole of it and the night backdrop; a map that
// cannot be read shows the error screen.
void BuildBoxRigScene(Scene& scene);

}  // namespace sky

#pragma once
// The level-select map (scene 1): assets/levels/map.tmj walked with the level rig, the fifteen
// level signs on their pedestals, the boxes that keep their places, and the ad panel of a
// locked level.

#include <filesystem>

namespace sky {

class Scene;

std::filesystem::path LevelSelectMapPath();  // assets/levels/map.tmj
void BuildMapScene(Scene& scene);

}  // namespace sky

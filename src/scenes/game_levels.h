#pragma once
// The game's levels: the classes a level map may use, where the maps live, the level scenes built
// from them (with the rig around each), the error screen a bad map shows, and --check-levels.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/scene.h"
#include "scenes/level_classes.h"
#include "scenes/level_rig.h"

namespace sky {

// Every class a designer may place in a level map.
const LevelClassRegistry& GameLevelClasses();

// The folder holding levels/*.tmj: $SKYLIFT_ASSETS, else the nearest "assets" folder above the
// running binary, else ./assets.
std::filesystem::path AssetsDir();
// assets/levels/levelNN.tmj for level n (1 to 15).
std::filesystem::path LevelMapPath(int level);

// The name a level's map gives itself (its "title" property), or "" when the level has no map
// yet or its map cannot be read.
std::string LevelTitle(int level);

struct MapLevelOptions {
  bool reloadOnChange = false;  // developer mode: rebuild when the map file changes on disk
};

// Builds level scene `buildIndex` from its map: map, rig, backdrop. A missing map builds nothing
// and returns false; a bad map shows the error screen (and returns true).
bool BuildMapLevel(Scene& scene, int buildIndex, const MapLevelOptions& options = {});

// Builds a map file into the scene with its backdrop and the level rig around it, and wires the
// map's objects to the rig (finish, boxes, switch stations, hint zones). A bad map shows the
// error screen instead and gives nullopt.
std::optional<LevelRig> BuildMapWithRig(Scene& scene, const std::filesystem::path& path);

// A screen that shows what is wrong with a map, with a way back to the title.
void BuildErrorScreen(Scene& scene, const std::string& message);

// Reads and validates every map in assets/levels. Prints one line per map to `out`; returns the
// first problem, or nullopt when all maps are good.
std::optional<std::string> CheckLevels(std::string& out);

}  // namespace sky

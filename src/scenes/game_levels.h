#pragma once
// The game's levels: the classes a level map may use, where the maps live, the level scenes built
// from them (with the rig around each), the error screen a bad map shows, and --check-levels.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/scene_index.h"
#include "engine/scene.h"
#include "engine/tiled/level_classes.h"
#include "scenes/level_rig.h"

namespace sky {

// Every class a designer may place in a level map: what each game folder registers.
const LevelClassRegistry& GameLevelClasses();

// The folder holding levels/*.tmj: $SKYLIFT_ASSETS, else the nearest "assets" folder above the
// running binary, else ./assets.
std::filesystem::path AssetsDir();
// assets/levels/levelNN.tmj for level n (1 to 15).
std::filesystem::path LevelMapPath(int level);
// Whether level n has its map file yet (a level without one is "coming soon").
bool LevelHasMap(int level);

// Levels are assets/levels/levelNN.tmj; map.tmj is the level-select map.
enum class MapKind { Level, LevelSelect };
bool IsLevelSelectMap(const std::filesystem::path& path);

// Crates (Box, MapBox) a map may hold: dynamic bodies piled on one another cost the physics the
// square of their number.
inline constexpr int kMaxCrates = 64;
// Aliens (AlienMovement, AlienChase, AlienAI) a map may hold: each is a body that casts its side
// beams every frame, and a pile of them costs what a pile of crates does.
inline constexpr int kMaxAliens = 32;
// Beams (Laser, LaserSwitch, RgLasers, ConnectBox) a map may hold: each casts its rays every
// frame (and a tether is a crate too).
inline constexpr int kMaxBeams = 64;

// The first problem of a map the registry accepts, checked for what a map of its kind must have:
// a level one Player (the start), a finish or a few, at most kMaxCrates crates, kMaxAliens aliens,
// kMaxBeams beams and a few dozen switch stations and hint zones; the level-select map the same but
// no finish, with a pedestal (LvButton) for one to fifteen distinct levels and crates with distinct
// keys. Starts, finishes and pedestals lie inside the map.
std::optional<std::string> ValidateGameMap(const TiledMap& map, MapKind kind);
// Reads and validates a map file (its kind from its name): the map, or the message naming what
// is wrong.
std::variant<TiledMap, std::string> ReadGameMap(const std::filesystem::path& path);

// The name a level's map gives itself (its "title" property), or "" when the level has no map
// yet or its map cannot be read.
std::string LevelTitle(int level);
// The time a good run of a level takes, plus a margin (its map's "par" property, in seconds), or
// nullopt when the level has no readable map or names no positive par.
std::optional<float> LevelParSeconds(int level);

struct MapLevelOptions {
  bool reloadOnChange = false;  // developer mode: rebuild when the map file changes on disk
};

// Builds level scene `buildIndex` from its map: map, rig, backdrop. A missing map builds nothing
// and returns false; a bad map shows the error screen (and returns true).
bool BuildMapLevel(Scene& scene, int buildIndex, const MapLevelOptions& options = {});

// The look of a map's ground shape (rectangles and polygons; other shapes stay bare).
void DressGround(GameObject& ground, const TiledObject& o);

// Builds a map file into the scene with its backdrop and the level rig around it, then lets each
// map object's class link it to the rig (the finish, boxes, switch stations, hint zones). A bad map
// shows the error screen instead and gives nullopt.
std::optional<LevelRig> BuildMapWithRig(Scene& scene, const std::filesystem::path& path);

// A screen that shows what is wrong with a map under a heading, with a way back (to the title
// unless another build index is given) by the button, Enter, Escape or the gamepad.
void BuildErrorScreen(Scene& scene, const std::string& message,
                      int backScene = scenes::kStartupTitle,
                      std::string_view heading = "This level could not be loaded");

// Reads and validates every map in assets/levels. Prints one line per map to `out`; returns the
// first problem, or nullopt when all maps are good.
std::optional<std::string> CheckLevels(std::string& out);

}  // namespace sky

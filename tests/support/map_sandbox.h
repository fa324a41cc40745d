#pragma once
// A copy of the game's level folder in a temporary directory, pointed at by SKYLIFT_ASSETS, into
// which a test writes one map of its own (a level's or the level-select map) and then checks it
// and builds it the way the game does: --check-levels, the scene of that map in a headless scene,
// and the scenes of the other maps beside it.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/scene_index.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "scenes/game_levels.h"
#include "scenes/map_scene.h"

namespace sky::test_support {

class MapSandbox {
 public:
  // `dir` empty: a fresh directory under the system's temporary folder, removed at the end.
  explicit MapSandbox(std::filesystem::path dir = {}) : keep_(!dir.empty()) {
    namespace fs = std::filesystem;
    dir_ = keep_ ? std::move(dir)
                 : fs::temp_directory_path() / ("skylift-maps-" + std::to_string(::getpid()));
    Reset();
    setenv("SKYLIFT_ASSETS", dir_.c_str(), 1);
  }
  // Back to the game's own maps.
  void Reset() const {
    namespace fs = std::filesystem;
    fs::remove_all(dir_ / "levels");
    fs::create_directories(dir_ / "levels");
    fs::copy(fs::path(SKYLIFT_SOURCE_DIR) / "assets" / "levels", dir_ / "levels",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  ~MapSandbox() {
    unsetenv("SKYLIFT_ASSETS");
    if (!keep_) std::filesystem::remove_all(dir_);
  }
  MapSandbox(const MapSandbox&) = delete;
  MapSandbox& operator=(const MapSandbox&) = delete;

  // Replaces level 1's map, or the level-select map.
  std::filesystem::path Write(MapKind kind, const std::string& text) const {
    const std::filesystem::path path = PathOf(kind);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
  }
  std::filesystem::path PathOf(MapKind kind) const {
    return dir_ / "levels" / (kind == MapKind::LevelSelect ? "map.tmj" : "level01.tmj");
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  bool keep_ = false;
};

// A map's scene as the game builds it: level 1 (build index 2) or the level-select map.
struct BuiltScene {
  bool errorScreen = false;
  std::string message;     // what the error screen shows
  std::string firstError;  // the first error the log got while building and playing
};

inline BuiltScene BuildAndPlay(MapKind kind, int frames) {
  LogCapture log;
  BuiltScene out;
  Scene scene;
  scene.BeginBuild();
  if (kind == MapKind::LevelSelect)
    BuildMapScene(scene);
  else
    BuildMapLevel(scene, scenes::kFirstLevel);
  scene.EndBuild();
  for (int i = 0; i < frames; ++i) scene.RunFrame(1.f / 60);
  if (scene.Find("ErrorScreen")) {
    out.errorScreen = true;
    if (GameObject* m = scene.Find("Message"))
      if (Text* t = m->GetComponent<Text>()) out.message = t->text;
  }
  for (const LogLine& line : log.lines())
    if (line.level == LogLevel::Error) {
      out.firstError = line.text;
      break;
    }
  return out;
}

}  // namespace sky::test_support

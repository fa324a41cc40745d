#pragma once
// Developer mode: a level follows its map file. While a map level (or the error screen a bad map
// gave) is open, its .tmj file is looked at about twice a second of real time, so also while play
// is paused; when the file's time or size changes, the scene with the same build index is built
// again from the file. A broken edit shows the error screen with the map's problem, and the next
// good edit brings the level back. A missing file (an editor that saves by replacing it) is waited
// out, not reloaded.
//
// Only the scene list of a `--dev` run adds the watcher; a player's game never has one.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/object.h"

namespace sky {

class Scene;

class LevelFileWatcher : public Behaviour {
 public:
  static constexpr double kPollSeconds = 0.5;  // real time between looks at the file

  std::filesystem::path file;
  int buildIndex = -1;  // the scene rebuilt on a change

  void Update() override;

  // The file's time and size now; nullopt when it cannot be read.
  struct Stamp {
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  static std::optional<Stamp> Look(const std::filesystem::path& file);

  std::optional<Stamp> seen;  // the file as it was when the scene was built

 private:
  double nextLook_ = -1;  // real time of the next look; < 0: not yet scheduled
  bool reloading_ = false;
};

// Adds a LevelFileWatcher for `file` to the scene being built; call before reading the file, so an
// edit made while the level builds is seen too.
LevelFileWatcher& WatchLevelFile(Scene& scene, const std::filesystem::path& file, int buildIndex);

}  // namespace sky

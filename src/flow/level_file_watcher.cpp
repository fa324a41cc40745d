/*
 * Polls one file's time and size against the stamp taken when the scene was set up, and asks for
 * the scene again once they differ.
 */
#include "flow/level_file_watcher.h"

#include <system_error>

#include "engine/log.h"
#include "engine/scene.h"

namespace sky {
namespace fs = std::filesystem;

std::optional<LevelFileWatcher::Stamp> LevelFileWatcher::Look(const fs::path& file) {
  std::error_code error;
  Stamp stamp;
  // The error_code overloads report a missing file through the argument instead of throwing.
  stamp.time = fs::last_write_time(file, error);
  if (error) return std::nullopt;
  stamp.size = fs::file_size(file, error);
  if (error) return std::nullopt;
  return stamp;
}

void LevelFileWatcher::Update() {
  if (reloading_) return;
  const double now = scene().time().realtimeSinceStartup();
  // The first frame only schedules, so the first look comes half a second later.
  if (nextLook_ < 0) nextLook_ = now + kPollSeconds;
  if (now < nextLook_) return;
  nextLook_ = now + kPollSeconds;
  const std::optional<Stamp> stamp = Look(file);
  if (!stamp || stamp == seen) return;  // gone for a moment, or unchanged
  // Stops further looks, so this watcher asks for only one reload even though seen keeps the old
  // stamp.
  reloading_ = true;
  Log::Info(file.filename().string() + " changed on disk: reloading scene " +
            std::to_string(buildIndex));
  scene().LoadScene(buildIndex);
}

LevelFileWatcher& WatchLevelFile(Scene& scene, const fs::path& file, int buildIndex) {
  auto& watcher = scene.CreateObject("LevelFileWatcher").AddComponent<LevelFileWatcher>();
  watcher.file = file;
  watcher.buildIndex = buildIndex;
  watcher.seen = LevelFileWatcher::Look(file);
  return watcher;
}

}  // namespace sky

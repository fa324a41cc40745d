#pragma once
// The game's path-finding service: routes over a grid of the loaded level's ground, searched on a
// worker thread, delivered on the main thread by Pump. A level announces itself with BeginLevel
// and leaves with EndLevel; whatever was asked in a level that has gone is dropped unheard.
//
//   GridPathFinding& paths = GamePathFinding();
//   paths.BeginLevel(scene);                 // the level's objects exist
//   paths.Request(from, to, [](const PathResult& r) { ... });
//   paths.Pump();                            // each frame, outside the physics step

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/path_finding.h"
#include "platform/path_grid.h"

namespace sky {

class GridPathFinding final : public PathFinding {
 public:
  explicit GridPathFinding(PathGridSettings settings = {});
  ~GridPathFinding() override;
  GridPathFinding(const GridPathFinding&) = delete;
  GridPathFinding& operator=(const GridPathFinding&) = delete;

  // Used for the grid of each level begun after the change.
  PathGridSettings settings;

  // A new level: drops every request of the one before. The grid is built at the first request
  // (or BuildGrid), once the level's colliders are in the world. Returns the level's number.
  uint64_t BeginLevel(Scene& scene);
  // The level `level` is unloading; its requests are dropped. Another level's number is ignored,
  // so a level that ends after its successor began does no harm.
  void EndLevel(uint64_t level);
  // Builds the current level's grid now if it has none yet; null without a level.
  const PathGrid* BuildGrid();

  uint64_t Request(Vec3 start, Vec3 end, PathCallback done) override;
  void Cancel(uint64_t ticket) override;

  // Runs the callbacks of the current level's requests, on the calling (main) thread, once the
  // worker has finished every request made so far (it waits for them).
  void Pump();
  // Waits until the worker has finished everything asked so far; false on timeout.
  bool WaitIdle(std::chrono::milliseconds timeout);

 private:
  struct Job {
    uint64_t ticket = 0, level = 0;
    std::shared_ptr<const PathGrid> grid;
    Vec2 start{}, end{};
  };
  struct Finished {
    uint64_t ticket = 0, level = 0;
    PathResult result;
  };
  struct Waiting {
    uint64_t level = 0;
    PathCallback done;
  };
  void Work();
  void Finish(Finished f);

  // Main thread only.
  Scene* scene_ = nullptr;
  uint64_t level_ = 0;
  std::shared_ptr<const PathGrid> grid_;
  std::unordered_map<uint64_t, Waiting> waiting_;
  uint64_t nextTicket_ = 1;

  // Shared with the worker.
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  std::vector<Finished> finished_;
  uint64_t liveLevel_ = 0;  // jobs of other levels are skipped
  bool busy_ = false, stop_ = false;
  std::thread worker_;
};

// The process's service, made on first use and joined at exit.
GridPathFinding& GamePathFinding();

// Adds the object that ties the game's service to the level being built (begun when the level
// wakes, pumped every frame, ended when the level unloads) and returns the service for the
// level's requesters.
PathFinding& AttachLevelPathFinding(Scene& scene);

}  // namespace sky

#pragma once
// Route finding as the game sees it: ask for a route from one point to another and hear back on
// the main thread, between frames, with an error flag and the waypoints in order. A platform
// binding (platform/grid_path_finding.h) computes the routes; the game talks only to this.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

// A finished request. `error` is set when no route exists (no route, target inside ground,
// start or end outside the searched area); `vectorPath` then is empty.
struct PathResult {
  bool error = true;
  std::vector<Vec3> vectorPath;
};

using PathCallback = std::function<void(const PathResult&)>;

class PathFinding {
 public:
  virtual ~PathFinding() = default;
  // Starts a request and returns its ticket (never 0). `done` runs exactly once on the main
  // thread, outside any physics step, unless the request is cancelled or its level goes away
  // first; it never runs inside this call.
  virtual uint64_t Request(Vec3 start, Vec3 end, PathCallback done) = 0;
  // Forgets a request: its callback will not run. Unknown or finished tickets are ignored.
  virtual void Cancel(uint64_t ticket) = 0;
};

// An object's own requester: one request at a time as far as IsDone is concerned, and nothing
// delivered to it after the object is gone.
class PathSeeker final : public Behaviour {
 public:
  // The service the level build handed over; null means no routes can be found.
  PathFinding* service = nullptr;

  void StartPath(Vec3 start, Vec3 end, PathCallback done);
  // True when the last request has completed (or none was made).
  bool IsDone() const { return ticket_ == 0; }

  void OnDestroy() override;

 private:
  uint64_t ticket_ = 0;
  bool warned_ = false;
};

}  // namespace sky

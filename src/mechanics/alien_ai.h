#pragma once
// An alien that hunts its target along routes from the level's path-finding service: it asks for
// a fresh route twice a second (never while one is still being found) and, every physics step,
// pushes its body toward the next waypoint of the last good route with a force of `speed` per
// second of step, counting a waypoint passed within nextWaypointDistance. A route that comes back
// with an error is dropped and the last good one stays in use; with no good route yet, no push.

#include <optional>

#include "core/path_finding.h"
#include "engine/object.h"

namespace sky {

class Rigidbody2D;

class AlienAI : public Behaviour {
 public:
  static constexpr float kRouteInterval = 0.5f;  // seconds between route requests

  Ref<GameObject> target;  // what the alien hunts
  float speed = 200;       // force scale
  float nextWaypointDistance = 3;
  std::optional<PathResult> path;  // the last route received without error
  int currentWaypoint = 0;
  bool reachedEndOfPath = false;
  Ref<PathSeeker> seeker;  // the alien's own, taken at its first frame
  Ref<Rigidbody2D> rb;     // the alien's own, taken at its first frame

  // Asks for a route from the body to the target, unless a request is still running; the
  // repeating timer "UpdatePath" calls it.
  void UpdatePath();
  void OnPathComplete(const PathResult& p);

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace sky

/*
 * A repeating timer requests routes, the seeker's answer replaces the stored path, and the physics
 * step steers along it. The path and the waypoint index are the state shared between them and
 * belong together: the index is only valid for the path it was reset with.
 */
#include "mechanics/alien_ai.h"

#include "engine/physics/physics.h"
#include "engine/scene.h"

namespace sky {

void AlienAI::Start() {
  seeker = GetComponent<PathSeeker>();
  rb = GetComponent<Rigidbody2D>();
  InvokeRepeating("UpdatePath", 0, kRouteInterval, [this] { UpdatePath(); });
}

void AlienAI::UpdatePath() {
  if (!RequireRef(*this, seeker, "AlienAI", "seeker") || !RequireRef(*this, rb, "AlienAI", "rb") ||
      !RequireRef(*this, target, "AlienAI", "target"))
    return;
  if (!seeker->IsDone()) return;
  // Through a handle: the answer may come after this component is gone.
  seeker->StartPath(Vec3{rb->position(), 0}, target->transform().position(),
                    [self = Ref<AlienAI>(this)](const PathResult& p) {
                      if (AlienAI* ai = self.Get()) ai->OnPathComplete(p);
                    });
}

void AlienAI::OnPathComplete(const PathResult& p) {
  // Returning before the index is reset lets the alien carry on along its old route from where it
  // was.
  if (p.error) return;
  path = p;
  currentWaypoint = 0;
}

void AlienAI::FixedUpdate() {
  if (!path) return;
  if (!RequireRef(*this, rb, "AlienAI", "rb")) return;
  const std::vector<Vec3>& waypoints = path->vectorPath;
  // An empty route counts as finished at once, as 0 >= 0. After the last waypoint there is no push
  // until a new route resets the index.
  if (currentWaypoint >= static_cast<int>(waypoints.size())) {
    reachedEndOfPath = true;
    return;
  }
  reachedEndOfPath = false;
  const Vec2 waypoint = waypoints[static_cast<size_t>(currentWaypoint)].xy();
  const Vec2 at = rb->position();
  const Vec2 direction = (waypoint - at).Normalized();
  // At a step of 0.02 seconds, speed 200 gives a push of 4.
  rb->AddForce(direction * (speed * scene().time().deltaTime()));
  if (Vec2::Distance(at, waypoint) < nextWaypointDistance) ++currentWaypoint;
}

}  // namespace sky

#include "core/path_finding.h"

#include <memory>

#include "engine/log.h"

namespace sky {

void PathSeeker::StartPath(Vec3 start, Vec3 end, PathCallback done) {
  if (!service) {
    // A scene built without the service: say so once, then answer every request with an error
    // so the caller keeps whatever route it had.
    if (!warned_) Log::Error(gameObject().name + ": PathSeeker has no path-finding service");
    warned_ = true;
    if (done) done(PathResult{});
    return;
  }
  if (ticket_ != 0) service->Cancel(ticket_);
  // The ticket is cleared before the callback runs, so the callback may start the next request.
  auto ticket = std::make_shared<uint64_t>(0);
  ticket_ =
      service->Request(start, end, [this, ticket, done = std::move(done)](const PathResult& r) {
        if (ticket_ == *ticket) ticket_ = 0;
        if (done) done(r);
      });
  *ticket = ticket_;
}

void PathSeeker::OnDestroy() {
  if (service && ticket_ != 0) service->Cancel(ticket_);
  ticket_ = 0;
}

}  // namespace sky

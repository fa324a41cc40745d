/*
 * Decides when a routine's wait is over, and logs an exception that ends a routine instead of
 * letting it reach the frame loop.
 */
#include "engine/routine.h"

#include <string>

#include "engine/log.h"

namespace sky {

bool RoutineWait::Over(const RoutineClock& c) const {
  switch (kind) {
    case Kind::None:
      return true;
    case Kind::GameTime:
      return c.gameTime >= until;
    case Kind::RealTime:
      return c.realTime >= until;
    case Kind::Frame:
      return c.frame >= frame;
    case Kind::Until:
      // Calling an empty std::function throws, so a missing predicate counts as a finished wait.
      return !predicate || predicate();
  }
  return true;
}

void Routine::promise_type::unhandled_exception() {
  // A routine that throws ends there; the frame goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("A timed routine ended with an error: ") + e.what());
  } catch (...) {
    Log::Error("A timed routine ended with an unknown error");
  }
}

}  // namespace sky

#pragma once
// boxSpawner: a physics check rig. About once a second it drops a copy of its box template at
// its start point; each copy (a bug_Counter) adds one to bugCount as soon as it has stopped
// falling and removes itself, and a copy still around after 15 s goes uncounted. The count is
// logged after every drop; nothing else reads it. A countdown that lands exactly on 0 stays
// there: the rig then drops nothing more.

#include <cstdint>

#include "engine/object.h"

namespace sky {

class boxSpawner : public Behaviour {
 public:
  static constexpr float kDropInterval = 1.0f;  // seconds between drops

  Ref<GameObject> sstartBoxPos;          // where each copy appears
  Prefab boxTemplate;                    // each drop runs it; it makes a body with a bug_Counter
  int32_t bugCount = 0;                  // copies counted as no longer falling
  float spawnfrequency = kDropInterval;  // seconds left until the next drop

  void Update() override;
};

}  // namespace sky

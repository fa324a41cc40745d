/*
 * Counts down by frame time and, once below zero, drops a copy and restarts the countdown.
 */
#include "mechanics/box_spawner.h"

#include <string>

#include "engine/log.h"
#include "engine/scene.h"

namespace sky {

void boxSpawner::Update() {
  if (spawnfrequency > 0) spawnfrequency -= scene().time().deltaTime();
  if (!(spawnfrequency < 0)) return;
  if (!RequireRef(*this, sstartBoxPos, "boxSpawner", "sstartBoxPos")) return;
  if (!boxTemplate.build) {
    ReportMissingReference(*this, "boxSpawner", "boxTemplate");
    return;
  }
  scene().Instantiate(boxTemplate, sstartBoxPos->transform().position(), 0);
  // Restarted only after a drop, so a missing start point or template is checked again next frame.
  spawnfrequency = kDropInterval;
  Log::Info(std::to_string(bugCount));
}

}  // namespace sky

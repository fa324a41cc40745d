/*
 * Turns the stored speed into the scene clock's factor each frame.
 */
#include "flow/game_speed.h"

#include <algorithm>
#include <cmath>

#include "core/pref_keys.h"
#include "engine/scene.h"

namespace sky {

float GameSpeed::Stored(const PreferenceStore& prefs) {
  // The cast keeps the fraction for rounding: 74 gives 7.4, then 7, then 0.7; 30 is raised to 0.5.
  const float tens = std::round(static_cast<float>(prefkeys::kGameSpeed.Get(prefs)) / 10);
  return std::clamp(tens, 5.f, 10.f) / 10;
}

void GameSpeed::Update() {
  const float speed = Stored(scene().prefs());
  scene().time().SetSpeed(speed);
  if (speed < 1) assisted_ = true;
}

void GameSpeed::OnDestroy() {
  scene().time().SetSpeed(1);
}

}  // namespace sky

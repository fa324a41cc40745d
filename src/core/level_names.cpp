/*
 * Turns a level number counted from 1 into its title through a fixed table.
 */
#include "core/level_names.h"

#include <array>

#include "core/scene_index.h"

namespace sky {

std::string_view LevelName(int level) {
  static constexpr std::array<std::string_view, scenes::kLevelCount> kNames = {
      "First Steps", "Heavy Lifting", "Open Sesame", "Weightless",    "Floating Cargo",
      "Red Line",    "Lined Up",      "Tethered",    "Red and Green", "Patrol",
      "Under Fire",  "Moon Pads",     "Hunted",      "The Works",     "Skylift"};
  // Without this test level 0 would become index -1, a huge size_t; level 15 reads index 14.
  if (level < 1 || level > scenes::kLevelCount) return {};
  return kNames[static_cast<size_t>(level - 1)];
}

}  // namespace sky

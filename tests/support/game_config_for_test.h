#pragma once
// The game's own assets/config.json, installed while this lives (as the game installs it at
// start-up), so components find the configured ids; the empty configuration comes back after.

#include "core/game_config.h"

namespace sky::testing {

class GameConfigForTest {
 public:
  GameConfigForTest() {
    InstallGameConfig(GameConfig::Load(SKYLIFT_SOURCE_DIR "/assets/config.json"));
  }
  ~GameConfigForTest() { InstallGameConfig(GameConfig{}); }
  GameConfigForTest(const GameConfigForTest&) = delete;
  GameConfigForTest& operator=(const GameConfigForTest&) = delete;
};

}  // namespace sky::testing

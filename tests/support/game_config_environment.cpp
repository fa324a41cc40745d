// Every test runs with the game's own configuration installed, as the game does at start-up, so
// components find the configured ids; a test that needs other values installs its own and puts
// the game's back (InstallTestGameConfig).

#include <gtest/gtest.h>

#include "core/game_config.h"

namespace sky::testing {

void InstallTestGameConfig() {
  InstallGameConfig(GameConfig::Load(SKYLIFT_SOURCE_DIR "/assets/config.json"));
}

namespace {

class GameConfigEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override { InstallTestGameConfig(); }
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new GameConfigEnvironment);

}  // namespace
}  // namespace sky::testing

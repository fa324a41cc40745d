#pragma once
// The game's own local game-services account for an in-process run of the game, kept in memory
// as --memory-store keeps it: installed while this lives, with the client (its sign-in question
// and views) made by OnStart. Construct it before the App and let it outlive it: the client the
// app's scene holds refers to the account.

#include <memory>
#include <utility>

#include "core/game_config.h"
#include "core/game_services.h"
#include "engine/scene.h"
#include "platform/game_services_client.h"
#include "support/game_config_for_test.h"

namespace sky::testing {

class LocalAccountForRun {
 public:
  LocalAccountForRun()
      : config_(),
        previous_(InstallGameServices(
            CreateConfiguredGameServices(TheGameConfig(), {.dataDir = {}, .memoryOnly = true}))) {}
  ~LocalAccountForRun() { InstallGameServices(std::move(previous_)); }
  LocalAccountForRun(const LocalAccountForRun&) = delete;
  LocalAccountForRun& operator=(const LocalAccountForRun&) = delete;

  // For AppContent::onStart, after whatever else the run makes there.
  static void OnStart(Scene& scene) { AttachGameServicesClient(scene, TheGameServices()); }

 private:
  GameConfigForTest config_;  // the account's catalogue and the game's ids
  std::unique_ptr<GameServices> previous_;
};

}  // namespace sky::testing

#pragma once
// The game's screens with the ad services the configuration binds (the test-mode services), as
// the ad tests drive them: press an ad button, answer the age question, drive the test ad's
// outcome, and look at what the screens paid.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/game_config.h"
#include "engine/audio/audio.h"
#include "platform/test_ads.h"
#include "scenes/ad_screens.h"
#include "scenes/screens_fixture.h"
#include "services/ad_mod_manager.h"

namespace sky::test_support {

class AdScreensTest : public ScreensTest {
 protected:
  // `edits` replace texts of assets/config.json before it is installed ({"\"mapButton\":
  // \"video\"", "\"mapButton\": \"rewarded\""}).
  explicit AdScreensTest(std::vector<std::pair<std::string, std::string>> edits = {}) {
    const auto assets = std::filesystem::path(SKYLIFT_SOURCE_DIR) / "assets";
    setenv("SKYLIFT_ASSETS", assets.c_str(), 1);
    std::ifstream in(assets / "config.json");
    std::ostringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    for (const auto& [from, to] : edits) {
      const size_t at = json.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) json.replace(at, from.size(), to);
    }
    std::string error;
    auto config = GameConfig::Parse(json, error);
    EXPECT_TRUE(config) << error;
    if (config) InstallGameConfig(std::move(*config));
    AudioListener::SetVolume(1);
    CreateAdServices(scene);
  }
  ~AdScreensTest() override {
    InstallGameConfig({});
    AudioListener::SetVolume(1);
    unsetenv("SKYLIFT_ASSETS");
  }

  TestAdService& ads() { return *scene.FindObjectOfType<TestAdService>(true); }
  AdMod_Manager& manager() { return *AdMod_Manager::Instance; }
  // Opens a screen and lets the first rewarded ad load.
  void OpenWithAdReady(int buildIndex) {
    Open(buildIndex);
    Run(0.6f);
  }
  // The test ad showing now ends as `outcome`, and its events arrive.
  void End(TestAdOutcome outcome) {
    ads().Drive(outcome);
    Run(0.1f);
  }
  int Pref(const char* key) { return prefs().GetInt(key, -1); }
};

}  // namespace sky::test_support

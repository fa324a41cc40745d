#pragma once
// One save in a folder of its own that several runs of the game play in turn, as a player who
// quits and starts again: each run is a whole App on that data folder, played by a script.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app.h"
#include "engine/log.h"

namespace sky::test_support {

class SavedGameTest : public ::testing::Test {
 protected:
  explicit SavedGameTest(const std::string& name)
      : dir(std::filesystem::temp_directory_path() /
            ("skylift-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Log::SetConsoleEcho(false);
    // The level maps of this checkout, wherever the tests run from.
    setenv("SKYLIFT_ASSETS", SKYLIFT_SOURCE_DIR "/assets", 0);
  }
  ~SavedGameTest() override {
    Log::SetConsoleEcho(true);
    std::filesystem::remove_all(dir);
  }

  // A headless run on the save, starting at `scene`.
  AppOptions Options(int scene) const {
    AppOptions o;
    o.headless = true;
    o.dataDir = dir;
    o.scene = scene;
    return o;
  }
  // One run from `scene`, played by `script` to its end; the failure, empty on success.
  std::string PlayOnSave(int scene, const std::string& script, AppContent content) {
    const std::filesystem::path file = dir / ("part" + std::to_string(++parts) + ".skyscript");
    std::ofstream(file) << script;
    AppOptions o = Options(scene);
    o.scriptPath = file.string();
    App app(o, std::move(content));
    return app.Run() == 0 ? std::string() : app.failure();
  }

  std::filesystem::path dir;
  int parts = 0;
};

}  // namespace sky::test_support

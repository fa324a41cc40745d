// skylift: the game. See `skylift --help` for the command line.

#include <cstdio>
#include <string>

#include "engine/app.h"
#include "engine/scene.h"
#include "flow/pause_menu.h"
#include "presentation/skin_pictures.h"
#include "scenes/game_levels.h"
#include "scenes/scene_list.h"

int main(int argc, char** argv) {
  std::string err, out;
  int exitCode = 0;
  auto options = sky::ParseCommandLine(argc, argv, err, out, exitCode);
  if (!options) {
    std::fputs(err.empty() ? out.c_str() : err.c_str(), err.empty() ? stdout : stderr);
    return exitCode;
  }
  if (options->checkLevels) {
    std::string report;
    const auto problem = sky::CheckLevels(report);
    std::fputs(report.c_str(), stdout);
    if (problem) {
      std::fprintf(stderr, "%s\n", problem->c_str());
      return 1;
    }
    return 0;
  }
  if (options->tiledProject) {
    std::fputs(sky::GameLevelClasses().TiledProjectJson().c_str(), stdout);
    return 0;
  }
  sky::AppContent content;
  content.scenes = sky::BuildSceneList({.developerMode = options->dev});
  content.registerPictures = sky::RegisterSkinPictures;
  content.onFocusLost = [](sky::Scene& scene) {
    if (auto* menu = scene.FindObjectOfType<sky::PauseMenu>();
        menu && !menu->isPaused() && !sky::PauseMenu::GameIsPaused)
      menu->Pause();
  };
  sky::App app(std::move(*options), std::move(content));
  return app.Run();
}

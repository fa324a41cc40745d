// skylift: the game. See `skylift --help` for the command line.

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "core/browser.h"
#include "core/game_config.h"
#include "core/game_services.h"
#include "core/layers.h"
#include "engine/app.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "flow/pause_menu.h"
#include "platform/game_services_client.h"
#include "platform/sdl_browser.h"
#include "presentation/art/palette.h"
#include "presentation/skin_pictures.h"
#include "scenes/ad_screens.h"
#include "scenes/game_levels.h"
#include "scenes/scene_list.h"

namespace {

constexpr std::string_view kCheckLevels = "--check-levels";
constexpr std::string_view kTiledProject = "--tiled-project";

// The engine's options with the game's own two among them, where a reader looks for them: after
// the options of a run, before the developer's.
sky::CommandLineOptions GameCommandLine() {
  std::string usage = "usage: skylift [options]\n";
  for (std::string_view option :
       {"--scene", "--data-dir", "--memory-store", "--headless", "--frames", "--dt", "--script",
        "--dump-prefs", "--seed", "--screenshot"})
    usage += sky::EngineOptionHelp(option);
  usage +=
      "  --check-levels     validate every level map in assets/levels and exit (1 on the first bad "
      "one)\n"
      "  --tiled-project    print the Tiled project file that declares the level classes, and "
      "exit\n";
  for (std::string_view option : {"--dev", "--software-render", "--help"})
    usage += sky::EngineOptionHelp(option);
  return {.usage = std::move(usage),
          .flags = {std::string(kCheckLevels), std::string(kTiledProject)}};
}

}  // namespace

int main(int argc, char** argv) {
  std::string err, out;
  int exitCode = 0;
  auto options = sky::ParseCommandLine(argc, argv, GameCommandLine(), err, out, exitCode);
  if (!options) {
    std::fputs(err.empty() ? out.c_str() : err.c_str(), err.empty() ? stdout : stderr);
    return exitCode;
  }
  if (options->HasFlag(kCheckLevels)) {
    std::string report;
    const auto problem = sky::CheckLevels(report);
    std::fputs(report.c_str(), stdout);
    if (problem) {
      std::fprintf(stderr, "%s\n", problem->c_str());
      return 1;
    }
    return 0;
  }
  if (options->HasFlag(kTiledProject)) {
    std::fputs(sky::GameLevelClasses().TiledProjectJson().c_str(), stdout);
    return 0;
  }
  sky::RegisterGameLayers();
  sky::InstallGameConfig(sky::GameConfig::Load(sky::AssetsDir() / "config.json"));
  // A run without a window opens no browser: the stand-in only logs the address.
  if (!options->headless) sky::InstallBrowser(sky::MakeSdlBrowser());
  sky::InstallGameServices(sky::CreateConfiguredGameServices(
      sky::TheGameConfig(),
      {.dataDir = options->dataDir.empty() ? sky::DefaultDataDir() : options->dataDir,
       .memoryOnly = options->memoryStore}));
  sky::AppContent content;
  content.scenes = sky::BuildSceneList({.developerMode = options->dev});
  content.onStart = sky::CreateLongLivedObjects;
  content.hook = sky::RunDeveloperHook;
  content.registerPictures = sky::RegisterSkinPictures;
  // The bars beside a picture that does not fill the window are the night sky's darkest blue.
  content.outsideColor = sky::Palette::kSkyTop;
  content.onFocusLost = [](sky::Scene& scene) {
    if (auto* account = scene.FindObjectOfType<sky::GameServicesClient>(true))
      account->Checkpoint();
    if (auto* menu = scene.FindObjectOfType<sky::PauseMenu>();
        menu && !menu->isPaused() && !sky::PauseMenu::GameIsPaused)
      menu->Pause();
  };
  sky::App app(std::move(*options), std::move(content));
  return app.Run();
}

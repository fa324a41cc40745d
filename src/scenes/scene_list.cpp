#include "scenes/scene_list.h"

#include "core/game_services.h"
#include "core/scene_index.h"
#include "engine/audio/audio.h"
#include "engine/prefs/prefs.h"
#include "platform/game_services_client.h"
#include "platform/local_game_services.h"
#include "presentation/audio_manager.h"
#include "presentation/display_settings.h"
#include "presentation/game_clips.h"
#include "presentation/save_notice.h"
#include "presentation/turn_device_notice.h"
#include "scenes/ad_screens.h"
#include "scenes/box_rig_scene.h"
#include "scenes/complete_screen.h"
#include "scenes/credits_screen.h"
#include "scenes/death_screen.h"
#include "scenes/game_levels.h"
#include "scenes/leaderboards_screen.h"
#include "scenes/map_scene.h"
#include "scenes/placeholder_screen.h"
#include "scenes/settings_screen.h"
#include "scenes/shop_screen.h"
#include "scenes/title_screens.h"

namespace sky {
namespace {

void BuildScene(Scene& scene, int i, const MapLevelOptions& level) {
  if (scenes::IsLevel(i) && BuildMapLevel(scene, i, level)) return;
  if (i == scenes::kStartupTitle) return BuildStartupTitle(scene);
  if (i == scenes::kLevelSelect) return BuildMapScene(scene);
  if (i == scenes::kLevelComplete) return BuildCompleteScreen(scene);
  if (i == scenes::kShop) return BuildShopScreen(scene);
  if (i == scenes::kDeath) return BuildDeathScreen(scene);
  if (i == scenes::kCredits) return BuildCreditsScreen(scene);
  if (i == scenes::kTitleMenu) return BuildTitleMenu(scene);
  if (i == scenes::kLeaderboards) return BuildLeaderboardsScreen(scene);
  if (i == scenes::kSettings) return BuildSettingsScreen(scene);
  BuildPlaceholderScene(scene, i);
}

}  // namespace

void CreateLongLivedObjects(Scene& scene) {
  if (!Audio_Manager::instance) {
    static const auto clips = GameClips();
    GameObject& player = scene.CreateObject("Audio_Manager");
    const GameMixerGroups groups = EnsureGameMixer(Mixer::Default());
    player.AddComponent<Audio_Manager>(GameSounds(clips, groups));
  }
  // The game-services account's face: its sign-in question and views, when it has them.
  GameServicesClient* client = AttachGameServicesClient(scene, TheGameServices());
  // Tells the player when saving fails and recovers, across every screen.
  SaveNotice* notice = scene.FindObjectOfType<SaveNotice>(true);
  if (!notice) notice = &CreateSaveNotice(scene);
  if (client) notice->accountStore = &client->account().store();
  // The display and the volumes as the player left them, kept up to date for the next run.
  if (!scene.FindObjectOfType<DisplaySettings>(true)) CreateDisplaySettings(scene);
  // Asks a phone held upright to be turned; a desktop window keeps playing letterboxed.
  if (!scene.FindObjectOfType<TurnDeviceNotice>(true)) CreateTurnDeviceNotice(scene);
  // The ad services the configuration binds, and the manager that keeps a rewarded ad ready.
  CreateAdServices(scene);
}

std::vector<SceneBuilder> BuildSceneList(const SceneListOptions& options) {
  std::vector<SceneBuilder> list;
  list.reserve(scenes::kSceneCount);
  const MapLevelOptions level{.reloadOnChange = options.developerMode};
  for (int i = 0; i < scenes::kSceneCount; ++i)
    list.push_back([i, level](Scene& scene) { BuildScene(scene, i, level); });
  if (options.developerMode) list.push_back(BuildBoxRigScene);
  return list;
}

}  // namespace sky

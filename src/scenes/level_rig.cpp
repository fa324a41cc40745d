/*
 * Assembles a level's frame in one pass, each step handing its pointers to the next. The HUD comes
 * first, because the clock, the character, both menus and the loader's overlay all take parts of
 * it. The flow object follows, as the character is given it, and the menus wait for the
 * character's driver. What comes back is a set of plain pointers into the scene, from which
 * LinkContext picks out what a map's classes link to.
 */
#include "scenes/level_rig.h"

#include "core/game_services.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/display_time.h"
#include "flow/game_manager.h"
#include "flow/game_speed.h"
#include "flow/level_loader.h"
#include "flow/pause_menu.h"
#include "player/controls_page.h"
#include "presentation/animated_image.h"
#include "presentation/audio_manager.h"
#include "presentation/camera_follow.h"
#include "presentation/display_fps.h"
#include "presentation/mobile_utils.h"
#include "presentation/screen_fit.h"
#include "scenes/controls_page_panel.h"
#include "scenes/level_character.h"
#include "scenes/pause_menu_panel.h"
#include "services/achievements_manager.h"

namespace sky {
namespace {

// The level end's achievement step, on the process's account.
class AccountLevelEndAchievements final : public LevelEndAchievements {
 public:
  void SetAchievements(Scene& scene, const LevelCompletion& completion) override {
    ReportLevelEndAchievements(
        scene.prefs(), TheGameServices(),
        {.buildIndex = completion.buildIndex, .firstCompletion = completion.firstCompletion});
  }
};

}  // namespace

LevelLoader& AddLevelLoader(Scene& scene, GameObject& owner, GameObject& canvas) {
  // The transition overlay: clear until the loader fires "Start", then it fades to black.
  GameObject& overlay = CreateUiObject(scene, "Transition", &canvas.transform(), RectDef::Fill());
  // It lies over the HUD even while clear, so it must not be a raycast target, or it would take
  // the touches meant for the buttons below.
  overlay.AddComponent<Image>(ImageDef{.color = Color::Black(), .raycastTarget = false});
  // Alpha goes from 0 to 1 and Hold keeps it there, so the screen stays black until the next scene
  // replaces this one.
  auto& fade = overlay.AddComponent<Animator>(
      Tweens::TriggerSet("Start", Tweens::Fade(0, 1, 1), AfterClip::Hold));
  overlay.AddComponent<AnimatedImage>();
  auto& loader = owner.AddComponent<LevelLoader>();
  loader.transition = fade;
  return loader;
}

// The sound player is not part of the rig: it is read from Audio_Manager's instance at call time
// and is null when there is none. A missing toggle or manager also gives null.
LevelRigContext LinkContext(const LevelRig& rig) {
  return {.character = rig.character,
          .hud = rig.hud,
          .magnetToggle = rig.magnetToggle ? &rig.magnetToggle->gameObject() : nullptr,
          .gameManager = rig.gameManager ? &rig.gameManager->gameObject() : nullptr,
          .camera = rig.camera,
          .soundPlayer =
              Audio_Manager::instance.Get() ? &Audio_Manager::instance->gameObject() : nullptr};
}

LevelRig BuildLevelRig(Scene& scene, const LevelRigDef& def) {
  LevelRig rig;

  const LevelHud hud = BuildLevelHud(scene);
  rig.hud = hud.canvas;
  rig.magnetToggle = hud.magnetToggle;
  AddFrameRateLabel(scene, &hud.canvas->transform());
  if (scene.developerKeys()) AddDeveloperFrameRate(scene, &hud.canvas->transform());

  // ---- Flow ----
  GameObject& flow = scene.CreateObject("GameManager");
  auto& manager = flow.AddComponent<GameManager>();
  auto& clock = flow.AddComponent<Display_Time>();
  flow.AddComponent<GameSpeed>();
  clock.timerText = hud.timer;
  clock.timerMin = hud.timerMin;
  clock.highscoreText = hud.best;
  clock.bestMin = hud.bestMin;
  clock.gameServices = &TheGameServices();
  // Static because the manager is handed its address, which has to stay good after this function
  // returns. It has no data of its own, so one object serves every rig.
  static AccountLevelEndAchievements levelEnd;
  manager.levelEndAchievements = &levelEnd;
  rig.gameManager = &manager;
  rig.clock = &clock;

  // The address of the local hud passed here is good only until this function returns.
  const LevelCharacter character = BuildCharacter(scene, {.spawn = def.spawn,
                                                          .startInMoonMode = def.startInMoonMode,
                                                          .hud = &hud,
                                                          .gameManager = &flow});
  rig.character = character.object;
  rig.driver = character.driver;
  rig.magnet = character.magnet;

  // The controls page, from the HUD's controls button.
  GameObject& controlsButton = AddControlsButton(scene, &hud.canvas->transform());
  ControlsPage& controlsPage = BuildControlsPage(scene, {.parent = &hud.canvas->transform(),
                                                         .host = hud.canvas,
                                                         .chooser = hud.chooser,
                                                         .driver = character.driver,
                                                         .desktop = character.desktop});
  // The captured reference binds the page component itself, not a local of this function, so the
  // listener works for as long as the page lives.
  controlsButton.AddComponent<Button>().onClick.AddListener(
      [&controlsPage] { controlsPage.Open(); });

  // The page and the menu refer to each other, so they are linked in two steps: the menu is built
  // with the page's object, and the page gets its pauseMenu afterwards.
  PauseMenu& menu = BuildPauseMenu(scene, {.hud = hud.canvas,
                                           .pauseButton = hud.pauseButton,
                                           .timerGroup = hud.timerGroup,
                                           .controlsPage = controlsPage.page.Get(),
                                           .driver = character.driver});
  hud.pauseClick->onClick.AddListener([&menu] { menu.Pause(); });
  controlsPage.pauseMenu = menu;
  // The controls page also opens from the pause menu's settings page: it draws over the menu.
  controlsPage.page->transform().SetSiblingIndex(menu.pauseMenuUI->transform().GetSiblingIndex() +
                                                 1);

  // ---- Camera ----
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition(Vec3{def.spawn, -10});
  // The size is half the height: the default 6.5 shows 13 units from top to bottom, about 23.1
  // across at 16:9.
  cam.AddComponent<Camera>(CameraDef{.orthographicSize = def.cameraSize});
  cam.AddComponent<ControllingCameraAspectScript>();
  cam.AddComponent<CameraFollow>().target = *character.object;
  manager.mainCamera = cam;
  rig.camera = &cam;
  // Last, so that its overlay covers the whole HUD.
  manager.levelLoader = AddLevelLoader(scene, flow, *hud.canvas);
  return rig;
}

}  // namespace sky

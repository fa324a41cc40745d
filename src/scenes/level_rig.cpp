#include "scenes/level_rig.h"
#include "scenes/screen_widgets.h"

#include <map>
#include <memory>

#include "core/layers.h"
#include "economy/skins_controller.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/display_time.h"
#include "flow/game_manager.h"
#include "flow/level_loader.h"
#include "flow/pause_menu.h"
#include "player/arrow_buttons.h"
#include "player/arrow_press_look.h"
#include "player/character_controller.h"
#include "player/controls_manager.h"
#include "player/controls_page.h"
#include "player/controls_table.h"
#include "player/desktop_controls.h"
#include "player/grab_controller.h"
#include "player/moon_controller.h"
#include "player/player_lives.h"
#include "player/player_movement.h"
#include "presentation/animated_image.h"
#include "presentation/art/character_rig.h"
#include "presentation/audio_manager.h"
#include "presentation/camera_follow.h"
#include "presentation/clock_toggle.h"
#include "presentation/game_clips.h"
#include "presentation/hud_widgets.h"
#include "presentation/screen_fit.h"
#include "presentation/skin_animations.h"

namespace sky {
namespace {

// The character's outline: a rounded capsule 0.8 wide and 1 tall, feet at y = -0.5.
std::vector<Vec2> CharacterOutline() {
  return {{-0.3f, -0.5f}, {0.3f, -0.5f},  {0.4f, -0.35f}, {0.4f, 0.3f},
          {0.25f, 0.5f},  {-0.25f, 0.5f}, {-0.4f, 0.3f},  {-0.4f, -0.35f}};
}

std::vector<Vec2> Arrow(Vec2 dir) {
  // An arrowhead pointing along `dir` (one of the four axes) in 0..1 space.
  const Vec2 c{0.5f, 0.5f};
  const Vec2 side{-dir.y, dir.x};
  return {c + dir * 0.45f, c - dir * 0.35f + side * 0.45f, c - dir * 0.15f,
          c - dir * 0.35f - side * 0.45f};
}

template <class ButtonKind>
void ArrowButtonAt(Scene& scene, Transform* group, const char* name, Vec2 lowerLeft, Vec2 dir) {
  GameObject& b = AddRoundButton(scene, name, group, lowerLeft, 150, Arrow(dir));
  b.AddComponent<PointerEvents>();
  auto& look = b.AddComponent<ArrowPressLook>();
  look.arrow = b.AddComponent<ButtonKind>();
  look.image = b.GetComponent<Image>();
}

}  // namespace

void EnsureSoundPlayer(Scene& scene) {
  if (Audio_Manager::instance) return;
  static const auto clips = GameClips();
  GameObject& player = scene.CreateObject("Audio_Manager");
  const GameMixerGroups groups = EnsureGameMixer(Mixer::Default());
  player.AddComponent<Audio_Manager>(GameSounds(clips, groups));
}

LevelLoader& AddLevelLoader(Scene& scene, GameObject& owner, GameObject& canvas) {
  // The transition overlay: clear until the loader fires "Start", then it fades to black.
  GameObject& overlay = CreateUiObject(scene, "Transition", &canvas.transform(), RectDef::Fill());
  overlay.AddComponent<Image>(ImageDef{.color = Color::Black(), .raycastTarget = false});
  auto& fade = overlay.AddComponent<Animator>(
      Tweens::TriggerSet("Start", Tweens::Fade(0, 1, 1), AfterClip::Hold));
  overlay.AddComponent<AnimatedImage>();
  auto& loader = owner.AddComponent<LevelLoader>();
  loader.transition = fade;
  return loader;
}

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
  EnsureSoundPlayer(scene);

  // ---- HUD ----
  GameObject& hud = scene.CreateObject("HUD");
  hud.AddComponent<Canvas>();
  // The scheme chooser starts before the driver, so the driver shows the stored scheme's controls.
  auto& chooser = hud.AddComponent<ControlsManager>();
  rig.hud = &hud;
  Transform* h = &hud.transform();

  GameObject& earthStick = AddHudObject(scene, "EarthJoystick", h, {60, 60}, {340, 340});
  earthStick.AddComponent<Joystick>();
  GameObject& moonStick = AddHudObject(scene, "MoonJoystick", h, {60, 60}, {340, 340});
  moonStick.AddComponent<Joystick>();

  // The buttons scheme: LeftButton moves toward +x, so it sits on the arrow that points right.
  GameObject& earthButtons = AddHudObject(scene, "EarthButtons", h, {0, 0}, {520, 260});
  ArrowButtonAt<RightButton>(scene, &earthButtons.transform(), "ArrowLeft", {60, 60}, {-1, 0});
  ArrowButtonAt<LeftButton>(scene, &earthButtons.transform(), "ArrowRight", {260, 60}, {1, 0});
  GameObject& moonButtons = AddHudObject(scene, "MoonButtons", h, {0, 0}, {560, 520});
  ArrowButtonAt<RightButton>(scene, &moonButtons.transform(), "ArrowLeft", {40, 200}, {-1, 0});
  ArrowButtonAt<LeftButton>(scene, &moonButtons.transform(), "ArrowRight", {360, 200}, {1, 0});
  ArrowButtonAt<UpButton>(scene, &moonButtons.transform(), "ArrowUp", {200, 340}, {0, 1});
  ArrowButtonAt<downButton>(scene, &moonButtons.transform(), "ArrowDown", {200, 40}, {0, -1});
  // All hidden: the driver shows the chosen scheme's controls for the starting mode when it starts
  // (the moon-mode switch of the buttons scheme would leave a shown earth joystick standing).
  earthStick.SetActive(false);
  earthButtons.SetActive(false);
  moonButtons.SetActive(false);
  moonStick.SetActive(false);

  // Magnet toggle (bottom right) and pause button (top right), with their play-area markers.
  GameObject& magnet = AddRoundButton(scene, "MagnetToggle", h, {1720, 60}, 170,
                                      {{0.2f, 0.9f},
                                       {0.4f, 0.9f},
                                       {0.4f, 0.45f},
                                       {0.5f, 0.35f},
                                       {0.6f, 0.45f},
                                       {0.6f, 0.9f},
                                       {0.8f, 0.9f},
                                       {0.8f, 0.4f},
                                       {0.5f, 0.12f},
                                       {0.2f, 0.4f}});
  auto& magnetToggle = magnet.AddComponent<Toggle>();
  // On: an accent ring around the button. The hint zone makes the button pulse.
  GameObject& magnetOn = CreateUiObject(scene, "MagnetOn", &magnet.transform(), RectDef::Fill(-6));
  magnetToggle.SetGraphic(&magnetOn.AddComponent<Image>(ImageDef{.color = Color::Clear(),
                                                                 .look = ImageLook::Circle,
                                                                 .outlineWidth = 10,
                                                                 .outlineColor = UiPalette::kAccent,
                                                                 .raycastTarget = false}));
  magnet.AddComponent<Animator>(
      AnimationSetBuilder("magnet hint")
          .Bool("playanimation")
          .State({.name = "Idle", .clip = Tweens::Pop(1, 0.01f)})
          .State({.name = "Pulse",
                  .clip = MakeClip(
                      AnimationClipDef{.name = "pulse",
                                       .length = 0.8f,
                                       .loop = true,
                                       .tracks = {{.channel = std::string(AnimChannel::kScale),
                                                   .keys = {{0, 1}, {0.4f, 1.18f}, {0.8f, 1}}}}})})
          .Transition({.from = "Idle", .to = "Pulse", .conditions = {When::True("playanimation")}})
          .Transition({.from = "Pulse", .to = "Idle", .conditions = {When::False("playanimation")}})
          .Build());
  magnet.AddComponent<AnimatedImage>();
  rig.magnetToggle = &magnetToggle;
  GameObject& magnetRect = AddHudObject(scene, "magnetRect", h, kMagnetMarker, {10, 10});
  GameObject& pause =
      AddRoundButton(scene, "PauseButton", h, {1760, 920}, 130,
                     {{0.22f, 0.15f}, {0.4f, 0.15f}, {0.4f, 0.85f}, {0.22f, 0.85f}});
  GameObject& secondBar =
      CreateUiObject(scene, "Icon2", &pause.transform(), RectDef::Fill(130 * 0.22f));
  secondBar.AddComponent<Image>(
      ImageDef{.color = UiPalette::kText,
               .look = ImageLook::Polygon,
               .polygon = {{0.6f, 0.15f}, {0.78f, 0.15f}, {0.78f, 0.85f}, {0.6f, 0.85f}},
               .raycastTarget = false});
  auto& pauseClick = pause.AddComponent<Button>();
  GameObject& pauseRect = AddHudObject(scene, "pauseRect", h, kPauseMarker, {10, 10});

  // Shields (top left) and the clock (top centre).
  std::vector<Ref<Image>> shields;
  for (int i = 0; i < 5; ++i) {
    GameObject& s =
        AddHudObject(scene, "Shield", h, {40.f + 84.f * static_cast<float>(i), 960}, {70, 80});
    shields.push_back(s.AddComponent<Image>(ImageDef{
        .color = Color::Hex(0x45E0FF),
        .look = ImageLook::Polygon,
        .polygon =
            {{0.1f, 0.85f}, {0.5f, 1.f}, {0.9f, 0.85f}, {0.85f, 0.4f}, {0.5f, 0.f}, {0.15f, 0.4f}},
        .raycastTarget = false}));
  }
  GameObject& timerGroup = CreateUiObject(scene, "TimerCanvas", h, RectDef::Fill());
  Transform* tg = &timerGroup.transform();
  GameObject& timerText = AddHudObject(scene, "TimerText", tg, {860, 980}, {300, 70});
  auto& timer = timerText.AddComponent<Text>(TextDef{.text = "0.00", .fontSize = 56, .bold = true});
  GameObject& timerMin = AddHudObject(scene, "TimerMin", tg, {700, 980}, {160, 70});
  auto& timerMinText =
      timerMin.AddComponent<Text>(TextDef{.fontSize = 56, .alignment = TextAnchor::MiddleRight});
  GameObject& best = AddHudObject(scene, "BestText", tg, {860, 930}, {300, 50});
  auto& bestText = best.AddComponent<Text>(TextDef{.fontSize = 34, .color = UiPalette::kTextDim});
  GameObject& bestMin = AddHudObject(scene, "BestMin", tg, {700, 930}, {160, 50});
  auto& bestMinText = bestMin.AddComponent<Text>(
      TextDef{.fontSize = 34, .color = UiPalette::kTextDim, .alignment = TextAnchor::MiddleRight});

  // ---- Flow ----
  GameObject& flow = scene.CreateObject("GameManager");
  auto& manager = flow.AddComponent<GameManager>();
  auto& clock = flow.AddComponent<Display_Time>();
  clock.timerText = timer;
  clock.timerMin = timerMinText;
  clock.highscoreText = bestText;
  clock.bestMin = bestMinText;
  rig.gameManager = &manager;
  rig.clock = &clock;

  // ---- Character ----
  GameObject& c = scene.CreateObject("Player");
  c.tag = "Player";
  c.layer = Layers::Player;
  c.transform().SetPosition(def.spawn);
  auto& rb = c.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 3, .freezeRotation = true});
  // No friction: the motor sets the run speed, and contact friction would eat into it.
  c.AddComponent<PolygonCollider2D>(
      PolygonColliderDef{.points = CharacterOutline(), .friction = 0});
  GameObject& groundCheck = scene.CreateObject("GroundCheck", &c.transform());
  groundCheck.transform().SetLocalPosition({0, -0.5f, 0});
  GameObject& holder = scene.CreateObject("BoxHolder", &c.transform());
  holder.transform().SetLocalPosition({0.95f, 0.05f, 0});
  holder.layer = Layers::Player;
  holder.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {1, 1}, .friction = 0})
      .SetEnabled(false);

  auto& animator = c.AddComponent<Animator>(MakeCharacterAnimationSet());
  AddCharacterRig(c);
  const LayerMask ground = LayerMask::Of(Layers::Ground);
  // The character stands on crates as on ground (it climbs them); the magnet's wall test is ground.
  const LayerMask footing = LayerMask::Of(Layers::Ground) | LayerMask::Of(Layers::Box);
  auto& grab = c.AddComponent<GrabController>();
  grab.magnetToggle = magnetToggle;
  grab.Player = c;
  grab.WhatIsGround = ground;
  grab.boxHolder = holder;
  grab.grabDist = 0.7f;
  magnetToggle.onValueChanged.AddListener([&grab](bool) { grab.MagnetToggleValueHasChanged(); });
  auto& motor = c.AddComponent<CharacterController>();
  motor.rb = rb;
  motor.grabController = grab;
  motor.WhatIsGround = footing;
  motor.GroundCheck = groundCheck;
  auto& moon = c.AddComponent<MoonController>();
  moon.rb = rb;
  moon.grabControllerScipt = grab;
  moon.WhatIsGround = footing;
  auto& lives = c.AddComponent<PlayerLives>();
  lives.shields = shields;
  lives.fullShield = ImageDef{.color = Color::Hex(0x45E0FF),
                              .look = ImageLook::Polygon,
                              .polygon = shields.front()->polygon,
                              .raycastTarget = false};
  lives.emptyShield = ImageDef{.color = Color::Hex(0x45E0FF, 0.25f),
                               .look = ImageLook::Polygon,
                               .polygon = shields.front()->polygon,
                               .raycastTarget = false};
  auto& skins = c.AddComponent<SkinsController>();
  for (const SkinEntry& skin : SkinCatalogue())
    if (AnimationSetPtr* field = skins.SetField(skin.setField))
      *field = SkinAnimationSet(skin.index);

  auto& driver = c.AddComponent<PlayerMovement>();
  driver.MoonGravityOn = def.startInMoonMode;
  driver.controller = motor;
  driver.moonControlelr = moon;
  driver.grabController = grab;
  driver.skinController = skins;
  driver.rb = rb;
  driver.animator = animator;
  driver.gameManagerObject = flow;
  driver.earthJoystickObject = earthStick;
  driver.moonJoystickObject = moonStick;
  driver.earthButtons = earthButtons;
  driver.moonButtons = moonButtons;
  driver.magnetRect = magnetRect.GetComponent<RectTransform>();
  driver.pauseRect = pauseRect.GetComponent<RectTransform>();
  motor.OnLandEvent.AddListener([&driver] { driver.OnLanding(); });
  auto& desktop = c.AddComponent<DesktopControls>();
  desktop.driver = driver;
  desktop.magnetToggle = magnetToggle;
  rig.driver = &driver;
  rig.character = &c;

  // ---- Controls page: the scheme chooser and the key table, from the HUD's controls button ----
  GameObject& controlsButton =
      AddRoundButton(scene, "ControlsButton", h, {1590, 920}, 130,
                     {{0.2f, 0.62f}, {0.8f, 0.62f}, {0.8f, 0.74f}, {0.2f, 0.74f}});
  for (float y : {0.26f, 0.44f}) {
    GameObject& bar =
        CreateUiObject(scene, "Icon", &controlsButton.transform(), RectDef::Fill(130 * 0.22f));
    bar.AddComponent<Image>(
        ImageDef{.color = UiPalette::kText,
                 .look = ImageLook::Polygon,
                 .polygon = {{0.2f, y}, {0.8f, y}, {0.8f, y + 0.12f}, {0.2f, y + 0.12f}},
                 .raycastTarget = false});
  }
  // Opaque and nearly full-screen: nothing of the level or the HUD shows through the table.
  GameObject& pageObject = CreateUiObject(scene, "ControlsPage", h, RectDef::Fill(30));
  pageObject.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel.WithAlpha(1),
                                          .look = ImageLook::Rounded,
                                          .outlineWidth = 4,
                                          .outlineColor = UiPalette::kPanelRim});
  Transform* pg = &pageObject.transform();
  CreateUiObject(scene, "Title", pg, RectDef::Place({0.5f, 1}, {0, -30}, {1000, 80}))
      .AddComponent<Text>(TextDef{.text = "Controls", .fontSize = 60, .bold = true});
  chooser.movementScript = driver;
  const char* schemeNames[] = {"Joystick", "Sides", "Buttons"};
  Ref<Toggle>* slots[] = {&chooser.JoystickToggle, &chooser.SidesToggle, &chooser.ButtonsToggle};
  for (int i = 0; i < 3; ++i) {
    GameObject& t = CreateUiObject(
        scene, (std::string(schemeNames[i]) + "Toggle").c_str(), pg,
        RectDef::Place({0.5f, 1}, {-460.f + 460.f * static_cast<float>(i), -120}, {400, 110}));
    t.AddComponent<Image>(ImageDef{.color = UiPalette::kControl, .look = ImageLook::Rounded});
    auto& toggle = t.AddComponent<Toggle>();
    GameObject& ring = CreateUiObject(scene, "On", &t.transform(), RectDef::Fill(-6));
    toggle.SetGraphic(&ring.AddComponent<Image>(ImageDef{.color = Color::Clear(),
                                                         .look = ImageLook::Rounded,
                                                         .outlineWidth = 8,
                                                         .outlineColor = UiPalette::kAccent,
                                                         .raycastTarget = false}));
    CreateUiObject(scene, "Label", &t.transform(), RectDef::Fill())
        .AddComponent<Text>(TextDef{.text = schemeNames[i], .fontSize = 46});
    *slots[i] = toggle;
  }
  auto& howTo =
      CreateUiObject(scene, "SchemeHowTo", pg, RectDef::Place({0.5f, 1}, {0, -238}, {1700, 44}))
          .AddComponent<Text>(TextDef{.fontSize = 34, .color = UiPalette::kTextDim});
  // One row per action, keyboard and gamepad apart; a click waits for the key or button to bind.
  ControlsTable table = BuildControlsTable(scene, pg, 292);
  auto& bindMessage =
      CreateUiObject(scene, "BindMessage", pg, RectDef::Place({0.5f, 0}, {0, 124}, {1700, 40}))
          .AddComponent<Text>(TextDef{.text = "Click a row, then press a key or button to bind it.",
                                      .fontSize = 32,
                                      .color = UiPalette::kAccent});
  Button& close = AddLabelledButton(scene, pg, "CloseControls",
                                    RectDef::Place({0.5f, 0}, {0, 10}, {380, 108}), "Play");
  AddMenuKeys(pageObject, &close, &close);
  auto& controlsPage = hud.AddComponent<ControlsPage>();
  controlsPage.page = pageObject;
  controlsPage.driver = driver;
  controlsPage.desktop = desktop;
  controlsPage.rows = table.rows;
  controlsPage.message = bindMessage;
  controlsPage.schemeHowTo = howTo;
  for (auto& [action, button] : table.cells)
    button->onClick.AddListener([&controlsPage, a = action] { controlsPage.StartCapture(a); });
  controlsButton.AddComponent<Button>().onClick.AddListener(
      [&controlsPage] { controlsPage.Open(); });
  close.onClick.AddListener([&controlsPage] { controlsPage.Close(); });
  pageObject.SetActive(false);

  // ---- Pause menu ----
  GameObject& pauseUi = CreateUiObject(scene, "PauseMenu", h, RectDef::Fill());
  pauseUi.AddComponent<Image>(ImageDef{.color = Color::Hex(0x0B0920, 0.6f)});
  // The menu itself lives on the HUD, which is always active: on the overlay, which starts
  // hidden, it would not start with the level (no stored volumes, timer setting or scheme) and
  // could not be found to hide the pause button at the finish.
  auto& menu = hud.AddComponent<PauseMenu>();
  auto page = [&](const char* name, const char* title) -> GameObject& {
    GameObject& p = CreateUiObject(scene, name, &pauseUi.transform(),
                                   RectDef::Place({0.5f, 0.5f}, {0, 0}, {1000, 820}));
    p.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel,
                                   .look = ImageLook::Rounded,
                                   .cornerRadius = 48,
                                   .outlineWidth = 4,
                                   .outlineColor = UiPalette::kPanelRim});
    CreateUiObject(scene, "Title", &p.transform(), RectDef::Place({0.5f, 1}, {0, -50}, {900, 100}))
        .AddComponent<Text>(TextDef{.text = title, .fontSize = 72, .bold = true});
    return p;
  };
  auto menuButtonAt = [&](GameObject& parent, const char* name, const char* label, RectDef rect,
                          bool accent, float fontSize) -> Button& {
    return AddLabelledButton(
        scene, &parent.transform(), name, rect, label,
        {.accent = accent, .fontSize = fontSize, .cornerRadius = 36, .bold = accent});
  };
  auto menuButton = [&](GameObject& parent, const char* name, const char* label, float y,
                        bool accent) -> Button& {
    return menuButtonAt(parent, name, label, RectDef::Place({0.5f, 1}, {0, y}, {560, 120}), accent,
                        52);
  };
  auto slider = [&](GameObject& parent, const char* name, const char* label, float y) -> Slider& {
    CreateUiObject(scene, "Label", &parent.transform(),
                   RectDef::Place({0.5f, 1}, {-330, y}, {260, 70}))
        .AddComponent<Text>(
            TextDef{.text = label, .fontSize = 40, .alignment = TextAnchor::MiddleLeft});
    GameObject& s = CreateUiObject(scene, name, &parent.transform(),
                                   RectDef::Place({0.5f, 1}, {110, y}, {560, 70}));
    return s.AddComponent<Slider>(
        SliderDef{.minValue = PauseMenu::kMinVolume, .maxValue = PauseMenu::kMaxVolume});
  };
  GameObject& mainPage = page("PausePanel", "Paused");
  Button& resume = menuButton(mainPage, "ResumeButton", "Resume", -180, true);
  resume.onClick.AddListener([&menu] { menu.Resume(); });
  AddMenuKeys(mainPage, &resume, &resume);
  menuButton(mainPage, "RestartButton", "Restart", -320, false).onClick.AddListener([&menu] {
    menu.RestartLevelFromPause();
  });
  menuButton(mainPage, "MenuButton", "Title menu", -460, false).onClick.AddListener([&menu] {
    menu.LoadMenuFromPause();
  });
  menu.musicSlider = slider(mainPage, "MusicSlider", "Music", -600);
  menu.soundEffectsSlider = slider(mainPage, "SoundsSlider", "Sounds", -690);
  GameObject& settingsPage = page("SettingsPage", "Settings");
  // Settings sits in the panel's top-right corner.
  menuButtonAt(mainPage, "SettingsButton", "Settings",
               RectDef::Place({1, 1}, {-30, -30}, {220, 120}), false, 36)
      .onClick.AddListener([&menu] { menu.GoToSettings(); });
  AddClockToggle(scene, &settingsPage.transform(), RectDef::Place({0.5f, 1}, {0, -190}, {560, 120}),
                 timerGroup);
  Button& toControls =
      menuButton(settingsPage, "ControlsButtonInSettings", "Controls", -340, false);
  toControls.onClick.AddListener([&menu] { menu.GoToControls(); });
  Button& backToPause = menuButton(settingsPage, "BackToPause", "Back", -490, true);
  backToPause.onClick.AddListener([&menu] { menu.GoBackToPauseMenu(); });
  AddMenuKeys(settingsPage, &toControls, &backToPause);
  settingsPage.SetActive(false);

  const GameMixerGroups mixers = EnsureGameMixer(Mixer::Default());
  menu.musicAudioMixer = mixers.mixer;
  menu.soundsAudioMixer = mixers.mixer;
  menu.pauseMenuUI = pauseUi;
  menu.pauseButton = pause;
  menu.pauseMenuPanel = mainPage;
  menu.settingsMenu = settingsPage;
  menu.controlsMenu = pageObject;
  menu.TimerCanvas = timerGroup;
  menu.movementScript = driver;
  pauseClick.onClick.AddListener([&menu] { menu.Pause(); });
  controlsPage.pauseMenu = menu;
  pauseUi.SetActive(false);
  // The controls page also opens from the pause menu's settings page: it draws over the menu.
  pageObject.transform().SetSiblingIndex(pauseUi.transform().GetSiblingIndex() + 1);
  rig.magnet = &grab;

  // ---- Camera ----
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition(Vec3{def.spawn, -10});
  cam.AddComponent<Camera>(CameraDef{.orthographicSize = def.cameraSize});
  cam.AddComponent<ControllingCameraAspectScript>();
  cam.AddComponent<CameraFollow>().target = c;
  manager.mainCamera = cam;
  rig.camera = &cam;
  // Last, so that its overlay covers the whole HUD.
  manager.levelLoader = AddLevelLoader(scene, flow, hud);
  return rig;
}

}  // namespace sky

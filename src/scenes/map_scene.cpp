#include "scenes/map_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/level_names.h"
#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/display_time.h"
#include "flow/flow_classes.h"
#include "flow/game_manager.h"
#include "flow/game_speed.h"
#include "flow/level_loader.h"
#include "flow/level_selector.h"
#include "flow/lv_button.h"
#include "flow/map_level_prompt.h"
#include "flow/pause_menu.h"
#include "flow/selected_level.h"
#include "mechanics/save_box_position.h"
#include "player/desktop_controls.h"
#include "player/hold_character_while_open.h"
#include "player/player_movement.h"
#include "presentation/camera_follow.h"
#include "presentation/save_shader_texture.h"
#include "presentation/snap_camera_once.h"
#include "presentation/world_pin.h"
#include "scenes/ad_screens.h"
#include "scenes/economy_widgets.h"
#include "scenes/game_levels.h"
#include "scenes/screen_layout.h"
#include "scenes/screen_widgets.h"
#include "scenes/shop_screen.h"
#include "services/ad_panel.h"

namespace sky {
namespace {

constexpr float kSignSize = 150;     // reference pixels
constexpr float kPathMargin = 4.5f;  // world units the view reaches beyond the outer signs
constexpr UiColor kSignLocked = UiColor::Hex(0x2B2850);
constexpr UiColor kSignDone = UiColor::Hex(0x3FBF7F);
constexpr UiColor kSignSoon = UiColor::Hex(0x3A3563);

GameObject& Pinned(Scene& scene, const std::string& name, Transform* parent, Vec2 size) {
  return CreateUiObject(
      scene, name, parent,
      RectDef{.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0.5f, 0.5f}, .sizeDelta = size});
}

// One look of a sign: a disc with an optional number label.
GameObject& SignLook(Scene& scene, const char* name, Transform* sign, ImageDef disc, bool number,
                     UiColor numberColor) {
  GameObject& look = CreateUiObject(scene, name, sign, RectDef::Fill());
  disc.look = ImageLook::Circle;
  disc.raycastTarget = false;
  look.AddComponent<Image>(std::move(disc));
  if (number)
    CreateUiObject(scene, "Number", &look.transform(), RectDef::Fill())
        .AddComponent<Text>(TextDef{.fontSize = 64, .color = numberColor, .bold = true});
  return look;
}

void AddIcon(Scene& scene, GameObject& look, RectDef rect, std::vector<Vec2> polygon,
             UiColor color) {
  CreateUiObject(scene, "Icon", &look.transform(), rect)
      .AddComponent<Image>(ImageDef{.color = color,
                                    .look = ImageLook::Polygon,
                                    .polygon = std::move(polygon),
                                    .raycastTarget = false});
}

// The sign of one level: locked (dark disc, padlock, number), ready (accent disc, number) and
// done (green disc, tick, number) looks over one round button.
Button& BuildSign(Scene& scene, Transform* hud, LvButton& lv, Camera& camera) {
  GameObject& sign =
      Pinned(scene, "LevelButton" + std::to_string(lv.myIndex), hud, {kSignSize, kSignSize});
  sign.AddComponent<Image>(ImageDef{.color = UiColor::Clear(), .look = ImageLook::Circle});
  Button& button = sign.AddComponent<Button>();
  auto& pin = sign.AddComponent<WorldPin>();
  pin.target = lv.gameObject();
  pin.offset = kLevelSignOffset;
  pin.camera = camera;
  Transform* s = &sign.transform();

  GameObject& locked =
      SignLook(scene, "Lock", s,
               {.color = kSignLocked, .outlineWidth = 6, .outlineColor = UiPalette::kPanelRim},
               true, UiPalette::kTextDim);
  // A small padlock under the number.
  AddIcon(scene, locked, RectDef::Place({0.5f, 0}, {0, 20}, {40, 26}),
          {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, UiPalette::kTextDim);
  AddIcon(scene, locked, RectDef::Place({0.5f, 0}, {0, 42}, {26, 18}),
          {{0, 0}, {0.2f, 0}, {0.2f, 0.6f}, {0.8f, 0.6f}, {0.8f, 0}, {1, 0}, {1, 1}, {0, 1}},
          UiPalette::kTextDim);
  GameObject& lockedNumber = locked.transform().Find("Number")->gameObject();
  lockedNumber.GetComponent<RectTransform>()->anchoredPosition = {0, 20};
  lockedNumber.GetComponent<Text>()->fontSize = 52;

  GameObject& ready = SignLook(
      scene, "Ready", s,
      {.color = UiPalette::kAccent, .outlineWidth = 6, .outlineColor = UiColor::Hex(0xFFE2A8)},
      false, {});
  CreateUiObject(scene, "Label", &ready.transform(), RectDef::Fill())
      .AddComponent<Text>(TextDef{.fontSize = 72, .color = UiColor::Hex(0x1E1B3A), .bold = true});

  GameObject& won =
      SignLook(scene, "Won", s,
               {.color = kSignDone, .outlineWidth = 6, .outlineColor = UiColor::Hex(0xB8F5D0)},
               true, UiPalette::kText);
  GameObject& wonNumber = won.transform().Find("Number")->gameObject();
  wonNumber.GetComponent<RectTransform>()->anchoredPosition = {0, 20};
  wonNumber.GetComponent<Text>()->fontSize = 52;
  wonNumber.GetComponent<Text>()->text = std::to_string(lv.myIndex);
  AddIcon(scene, won, RectDef::Place({0.5f, 0}, {0, 22}, {44, 30}),
          {{0, 0.55f}, {0.18f, 0.72f}, {0.4f, 0.42f}, {0.84f, 1}, {1, 0.84f}, {0.4f, 0}},
          UiPalette::kText);

  // A level still to come: a muted disc with its number, and "Coming soon" on a tag below it.
  GameObject& soon =
      SignLook(scene, "Soon", s,
               {.color = kSignSoon, .outlineWidth = 6, .outlineColor = UiPalette::kPanelRim}, true,
               UiPalette::kTextDim);
  GameObject& tag = CreateUiObject(scene, "Tag", &soon.transform(),
                                   RectDef::Place({0.5f, 0}, {0, -62}, {230, 56}));
  tag.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel,
                                   .look = ImageLook::Rounded,
                                   .cornerRadius = 28,
                                   .outlineWidth = 3,
                                   .outlineColor = UiPalette::kPanelRim,
                                   .raycastTarget = false});
  CreateUiObject(scene, "Label", &tag.transform(), RectDef::Fill())
      .AddComponent<Text>(TextDef{.text = "Coming soon", .fontSize = 30, .bold = true});

  lv.myLock = locked;
  lv.myReady = ready;
  lv.myWon = won;
  lv.mySoon = soon;
  lv.levelIsBuilt = LevelHasMap;
  return button;
}

// The panel a locked level opens: its number, the offer, and the watch and close buttons; the
// age gate in front of the ad draws over it.
AdPanel& BuildAdPanel(Scene& scene, Transform* hud) {
  GameObject& dim = CreateUiObject(scene, "AdPanel", hud, RectDef::Fill());
  dim.AddComponent<Image>(ImageDef{.color = UiColor::Hex(0x0B0920, 0.65f)});
  auto& panel = dim.AddComponent<AdPanel>();
  GameObject& box = CreateUiObject(scene, "Panel", &dim.transform(),
                                   RectDef::Place({0.5f, 0.5f}, {0, 0}, {1120, 780}));
  box.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel,
                                   .look = ImageLook::Rounded,
                                   .cornerRadius = 48,
                                   .outlineWidth = 4,
                                   .outlineColor = UiPalette::kPanelRim});
  Transform* b = &box.transform();
  CreateUiObject(scene, "Title", b, RectDef::Place({0.5f, 1}, {0, -60}, {1000, 100}))
      .AddComponent<Text>(TextDef{.text = "This level is locked", .fontSize = 68, .bold = true});
  GameObject& badge =
      CreateUiObject(scene, "Badge", b, RectDef::Place({0.5f, 1}, {0, -175}, {180, 180}));
  badge.AddComponent<Image>(ImageDef{.color = kSignLocked,
                                     .look = ImageLook::Circle,
                                     .outlineWidth = 6,
                                     .outlineColor = UiPalette::kAccent,
                                     .raycastTarget = false});
  panel.levelNumber = CreateUiObject(scene, "LevelNumber", &badge.transform(), RectDef::Fill())
                          .AddComponent<Text>(TextDef{.fontSize = 100, .bold = true});
  CreateUiObject(scene, "Offer", b, RectDef::Place({0.5f, 1}, {0, -375}, {960, 100}))
      .AddComponent<Text>(TextDef{
          .text = "Finish the level before it to open it, or watch a short ad to open it now.",
          .fontSize = 38,
          .color = UiPalette::kTextDim,
          .wrap = true});
  Button& watch =
      AddLabelledButton(scene, b, "WatchAdButton",
                        RectDef::Place({0.5f, 0}, {CentredColumn(0, 2, 400, 60), 50}, {400, 130}),
                        "Watch ad", {.fontSize = 54, .cornerRadius = 40});
  Animator& shake = AddTriggeredTween(watch.gameObject(), "zitter", Tweens::Shake(24, 0.5f));
  Button& close =
      AddLabelledButton(scene, b, "CloseAdPanel",
                        RectDef::Place({0.5f, 0}, {CentredColumn(1, 2, 400, 60), 50}, {400, 130}),
                        "Close", {.accent = false, .fontSize = 54, .cornerRadius = 40});
  close.onClick.AddListener([&panel] { panel.Close(); });
  // Keys and gamepad reach both buttons, and Escape or the east button close the panel.
  AddMenuKeys(dim, &watch, &close);
  dim.SetActive(false);
  YearsChecker& gate = AddAgeGate(scene, hud);
  BindAdButton(scene, AdScreen::Map, watch, &shake, gate);
  return panel;
}

// The top of the screen: the map's title and how many levels are done.
void BuildHeader(Scene& scene, Transform* hud) {
  int done = 0;
  for (int n = 1; n <= scenes::kLevelCount; ++n)
    done += prefkeys::kIsDone.IsSet(scene.prefs(), n) ? 1 : 0;
  GameObject& pill =
      CreateUiObject(scene, "Header", hud, RectDef::Place({0.5f, 1}, {0, -30}, {760, 130}));
  pill.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel,
                                    .look = ImageLook::Rounded,
                                    .cornerRadius = 65,
                                    .outlineWidth = 4,
                                    .outlineColor = UiPalette::kPanelRim,
                                    .raycastTarget = false});
  CreateUiObject(scene, "Title", &pill.transform(), RectDef::Place({0.5f, 1}, {0, -12}, {700, 70}))
      .AddComponent<Text>(TextDef{.text = "Choose a level", .fontSize = 54, .bold = true});
  CreateUiObject(scene, "Progress", &pill.transform(),
                 RectDef::Place({0.5f, 0}, {0, 10}, {700, 44}))
      .AddComponent<Text>(TextDef{.text = std::to_string(done) + " of " +
                                          std::to_string(scenes::kLevelCount) + " levels done",
                                  .fontSize = 32,
                                  .color = UiPalette::kTextDim});
}

}  // namespace

std::filesystem::path LevelSelectMapPath() {
  return AssetsDir() / "levels" / "map.tmj";
}

void BuildMapScene(Scene& scene) {
  auto built = BuildMapWithRig(scene, LevelSelectMapPath());
  if (!built) return;
  const LevelRig& rig = *built;
  Transform* hud = &rig.hud->transform();
  Camera& camera = *rig.camera->GetComponent<Camera>();

  // No clock and no shields on the map: nothing is timed and nothing shoots here.
  rig.clock->SetEnabled(false);
  // The map is no level: it runs at normal speed whatever the assist says.
  if (GameSpeed* speed = scene.FindObjectOfType<GameSpeed>(true)) speed->SetEnabled(false);
  if (PauseMenu* menu = scene.FindObjectOfType<PauseMenu>(true)) {
    if (GameObject* timer = menu->TimerCanvas.Get()) timer->SetActive(false);
    menu->TimerCanvas = Ref<GameObject>();
  }
  for (Transform* child : hud->children())
    if (child->gameObject().name == "Shield") child->gameObject().SetActive(false);

  // The map's own HUD layer sits under the rig's controls and menus, so a sign passing under the
  // joystick never takes its touches and the pause menu covers the header.
  GameObject& layer = CreateUiObject(scene, "MapLayer", hud, RectDef::Fill());
  layer.transform().SetAsFirstSibling();
  Transform* back = &layer.transform();
  BuildHeader(scene, back);
  // The shop is one tap away, open on its wares: coins won in the levels are spent there, and its
  // Map button leads back. The character's place stays as saved at the last level start.
  AddLabelledButton(scene, back, "ShopButton", RectDef::Place({0, 1}, {40, -30}, {260, 120}),
                    "Shop", {.accent = false, .fontSize = 56, .cornerRadius = 40})
      .onClick.AddListener([loader = rig.gameManager->levelLoader] {
        OpenShopScreenOnItsShop();
        if (LevelLoader* l = loader.Get()) l->LoadShop();
      });
  AddWalletPill(scene, back, RectDef::Place({0, 1}, {40, -170}, {340, 120}));
  AdPanel& adPanel = BuildAdPanel(scene, hud);

  std::vector<LvButton*> levels = scene.FindObjectsOfType<LvButton>(true);
  std::sort(levels.begin(), levels.end(),
            [](const LvButton* a, const LvButton* b) { return a->myIndex < b->myIndex; });

  GameObject& selectorObject = scene.CreateObject("LevelSelector");
  auto& selector = selectorObject.AddComponent<LevelSelector>();
  selector.loader = rig.gameManager->levelLoader;
  selector.player = rig.character;
  // The crates stand beside the path, not on it: the character walks past them, so a walk to
  // the far pedestals no longer shoves them all into a pile at the wall. The magnet still picks
  // them up, and they keep the place they are put down in.
  const std::vector<Collider2D*> body = rig.character->GetComponents<Collider2D>();
  for (saveBoxPosition* box : scene.FindObjectsOfType<saveBoxPosition>(true)) {
    selector.BoxSavers.push_back(*box);
    for (Collider2D* crate : box->gameObject().GetComponents<Collider2D>())
      for (Collider2D* part : body) scene.physics().IgnoreCollision(*crate, *part);
  }
  selectorObject.AddComponent<SnapCameraOnce>().follow = rig.camera->GetComponent<CameraFollow>();

  auto& prompt = selectorObject.AddComponent<MapLevelPrompt>();
  prompt.character = rig.character;
  prompt.adPanel = adPanel.gameObject();
  float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
  for (LvButton* lv : levels) {
    lv->AdPanelScript = adPanel;
    Button& button = BuildSign(scene, back, *lv, camera);
    // A level is left through the selector, which keeps the character's and the boxes' places.
    button.onClick.AddListener([&selector, lv] {
      if (lv->leavesTheMap()) selector.SavePosition();
      lv->OnLevelButtonClicked();
    });
    prompt.signs.push_back({*lv, button});
    minX = std::min(minX, lv->transform().position().x);
    maxX = std::max(maxX, lv->transform().position().x);
  }
  Button& play =
      AddLabelledButton(scene, back, "PlayPrompt", RectDef::Place({0.5f, 0}, {0, 70}, {520, 130}),
                        "", {.fontSize = 50, .cornerRadius = 40});
  prompt.title = CreateUiObject(scene, "LevelTitle", &play.transform(),
                                RectDef::Place({0.5f, 1}, {0, 64}, {900, 60}))
                     .AddComponent<Text>(TextDef{.fontSize = 44, .bold = true});
  // A built level's map names itself; a level still to come goes by its name in the arc.
  for (int n = 1; n <= scenes::kLevelCount; ++n) {
    const std::string title = LevelTitle(n);
    prompt.names.push_back(title.empty() ? std::string(LevelName(n)) : title);
  }
  prompt.prompt = play.gameObject();
  prompt.label = play.GetComponentInChildren<Text>();
  play.onClick.AddListener([&prompt] { prompt.Press(); });
  play.gameObject().SetActive(false);

  auto& hold = selectorObject.AddComponent<HoldCharacterWhileOpen>();
  hold.panel = adPanel.gameObject();
  hold.driver = rig.driver;
  hold.desktop = rig.character->GetComponent<DesktopControls>();
  hold.body = rig.character->GetComponent<Rigidbody2D>();

  // The camera stays over the path: its edges stop a few units beyond the first and last signs
  // (on a 16:9 screen), where the walls stand.
  if (CameraFollow* follow = rig.camera->GetComponent<CameraFollow>(); follow && !levels.empty()) {
    const float halfWidth = camera.settings.orthographicSize * 16.f / 9.f;
    follow->settings.boundsMin = {std::min(minX - kPathMargin + halfWidth, (minX + maxX) * 0.5f),
                                  -100};
    follow->settings.boundsMax = {std::max(maxX + kPathMargin - halfWidth, (minX + maxX) * 0.5f),
                                  100};
  }

  if (scene.developerKeys()) {
    // A developer readout: which sign is nearest the pointer (0-based, as SelectedLevel counts).
    auto& nearest = selectorObject.AddComponent<SelectedLevel>();
    for (LvButton* lv : levels) nearest.levelButtons.push_back(lv->gameObject());
    nearest.startDistance = 3;
    nearest.levelNumbertext =
        CreateUiObject(scene, "SelectedLevel", back, RectDef::Place({0, 1}, {220, -200}, {360, 60}))
            .AddComponent<Text>(TextDef{.text = "-",
                                        .fontSize = 32,
                                        .color = UiPalette::kTextDim,
                                        .alignment = TextAnchor::MiddleLeft});
    // The skin table's picture, written at start and on the space key.
    AddSkinLookupExport(scene);
  }
  // Restarting the map means nothing, so on the map the pause menu's second choice is the shop:
  // a keyboard or a gamepad reaches it from here too.
  for (const auto& o : scene.objects()) {
    if (o->destroyed() || o->name != "RestartButton") continue;
    Button* restart = o->GetComponent<Button>();
    Text* label = o->GetComponentInChildren<Text>(true);
    if (!restart || !label) continue;
    o->name = "PauseShopButton";
    label->text = "Shop";
    restart->onClick.RemoveAllListeners();
    restart->onClick.AddListener([&scene, loader = rig.gameManager->levelLoader] {
      // Play runs again for the transition, as when leaving for the title menu.
      if (PauseMenu* menu = scene.FindObjectOfType<PauseMenu>()) {
        menu->Resume();
        menu->DeactivatePauseButton();
      }
      OpenShopScreenOnItsShop();
      if (LevelLoader* l = loader.Get()) l->LoadShop();
    });
  }
  // The loader's overlay covers everything, the ad panel included.
  if (Transform* overlay = hud->Find("Transition")) overlay->SetAsLastSibling();
}

}  // namespace sky

#include "scenes/scene_list.h"

#include <array>
#include <string>

#include "core/scene_index.h"
#include "engine/anim/anim.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "presentation/art/backgrounds.h"
#include "presentation/art/character_rig.h"
#include "presentation/art/pieces.h"
#include "presentation/camera_follow.h"
#include "presentation/screen_fit.h"
#include "presentation/press_with_keys.h"
#include "scenes/death_screen.h"
#include "scenes/game_levels.h"
#include "scenes/screen_widgets.h"

namespace sky {
namespace {

constexpr std::array<const char*, scenes::kSceneCount> kSceneNames = {
    "Skylift",        "Level select", "Level 1",  "Level 2",         "Level 3",  "Level 4",
    "Level 5",        "Level 6",      "Level 7",  "Level 8",         "Level 9",  "Level 10",
    "Level 11",       "Level 12",     "Level 13", "Level 14",        "Level 15", "Level complete",
    "Shop",           "You fell",     "Credits",  "Title menu",      "Leaderboards", "Settings"};

// Turns its object slowly: the finish's spin on a screen that has no finish logic yet.
struct Spin : Behaviour {
  float degreesPerSecond = 40;
  void Update() override { transform().Rotate(degreesPerSecond * scene().time().deltaTime()); }
};

// A screen whose game logic arrives in a later build: the world's look, the character on a
// ledge, the finish, and the scene's name.
void BuildPlaceholderScene(Scene& scene, int buildIndex) {
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition(Vec3{0, 1.5f, -10});
  cam.AddComponent<Camera>(CameraDef{.orthographicSize = 6, .postProcessing = true});
  cam.AddComponent<ControllingCameraAspectScript>();

  BuildBackdrop(scene, BackdropDef{.width = 40, .viewHeight = 16, .seed = 7}, {0, 1.5f});

  GameObject& ground = scene.CreateObject("Ground");
  ground.layer = Layers::Ground;
  ground.transform().SetPosition(Vec2{0, -3.5f});
  ground.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {24, 3}});
  AddGroundArt(ground, Vec2{24, 3});

  GameObject& character = scene.CreateObject("Player");
  character.tag = "Player";
  character.transform().SetPosition(Vec2{-4, -1.5f});
  character.AddComponent<Animator>(MakeCharacterAnimationSet());
  AddCharacterRig(character);

  GameObject& box = scene.CreateObject("Box");
  box.transform().SetPosition(Vec2{-1.5f, -1.5f});
  AddBoxArt(box);

  GameObject& finish = scene.CreateObject("Finish");
  finish.transform().SetPosition(Vec2{4.5f, -0.6f});
  AddFinishArt(finish);
  finish.AddComponent<Spin>();

  GameObject& hud = scene.CreateObject("HUD");
  hud.AddComponent<Canvas>();
  GameObject& title = CreateUiObject(scene, "Title", &hud.transform(),
                                     RectDef::Place({0.5f, 1}, {0, -160}, {1400, 180}));
  title.AddComponent<Text>(TextDef{.text = "Skylift", .fontSize = 150, .bold = true});
  GameObject& name = CreateUiObject(scene, "SceneName", &hud.transform(),
                                    RectDef::Place({0.5f, 1}, {0, -330}, {1400, 80}));
  const std::string label = buildIndex == scenes::kStartupTitle
                                ? std::string("The levels are being built")
                                : std::string(kSceneNames[buildIndex]) + " is being built";
  name.AddComponent<Text>(TextDef{.text = label, .fontSize = 54, .color = UiPalette::kTextDim});

  // The start screen leads into the first level; every other unfinished screen back to the start.
  const bool start = buildIndex == scenes::kStartupTitle;
  const int target = start ? scenes::LevelToBuildIndex(1) : scenes::kStartupTitle;
  Button& button = AddLabelledButton(scene, &hud.transform(), start ? "PlayButton" : "BackButton",
                                     RectDef::Place({0.5f, 0.5f}, {0, 40}, {460, 150}), start ? "Play" : "Back",
                                     {.fontSize = 64, .cornerRadius = 40});
  button.onClick.AddListener([&scene, target] { scene.LoadScene(target); });
  hud.AddComponent<PressWithKeys>().button = button;
}

}  // namespace

std::vector<SceneBuilder> BuildSceneList(const SceneListOptions& options) {
  std::vector<SceneBuilder> list;
  list.reserve(scenes::kSceneCount);
  const MapLevelOptions level{.reloadOnChange = options.developerMode};
  for (int i = 0; i < scenes::kSceneCount; ++i)
    list.push_back([i, level](Scene& scene) {
      if (scenes::IsLevel(i) && BuildMapLevel(scene, i, level)) return;
      if (i == scenes::kDeath) return BuildDeathScreen(scene);
      BuildPlaceholderScene(scene, i);
    });
  return list;
}

}  // namespace sky

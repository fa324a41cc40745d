#include "scenes/placeholder_screen.h"

#include <array>
#include <string>

#include "core/level_names.h"
#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/level_loader.h"
#include "flow/level_progress.h"
#include "scenes/game_levels.h"
#include "scenes/level_rig.h"
#include "scenes/screen_layout.h"
#include "scenes/screen_widgets.h"

namespace sky {
namespace {

// Indexed directly by build index, so the order must match the scene indices: entry 2 is Level 1
// and entry 16 is Level 15. A missing name at the end would leave a null pointer, which can't be
// turned into the title string.
constexpr std::array<const char*, scenes::kSceneCount> kSceneNames = {
    "Skylift",  "Level select", "Level 1",  "Level 2",    "Level 3",      "Level 4",
    "Level 5",  "Level 6",      "Level 7",  "Level 8",    "Level 9",      "Level 10",
    "Level 11", "Level 12",     "Level 13", "Level 14",   "Level 15",     "Level complete",
    "Shop",     "You fell",     "Credits",  "Title menu", "Leaderboards", "Settings"};

const LabelledButtonDef kAccent{.fontSize = 50, .cornerRadius = 40};
const LabelledButtonDef kPlain{.accent = false, .fontSize = 50, .cornerRadius = 40};

// Plain pointers to objects created in the scene. The struct is a local of the builders, so
// listeners copy the loader pointer instead of referring to the struct.
struct Screen {
  GameObject* hud = nullptr;
  Transform* panel = nullptr;
  LevelLoader* loader = nullptr;
};

// The stage, a canvas with a titled panel, and the loader with its overlay.
Screen BeginScreen(Scene& scene, uint64_t seed, const std::string& title, const std::string& note) {
  BuildScreenStage(scene, {.seed = seed});
  Screen s;
  GameObject& hud = scene.CreateObject("Screen");
  hud.AddComponent<Canvas>();
  s.hud = &hud;
  s.panel =
      &AddPanel(scene, &hud.transform(), "Panel", RectDef::Place({0.5f, 1}, {0, -70}, {1300, 600}))
           .transform();
  AddLabel(scene, s.panel, "Title", RectDef::Place({0.5f, 1}, {0, -60}, {1200, 140}),
           {.text = title, .fontSize = 96, .bold = true});
  AddLabel(scene, s.panel, "Note", RectDef::Place({0.5f, 1}, {0, -220}, {1150, 130}),
           {.text = note, .fontSize = 46, .color = UiPalette::kTextDim, .wrap = true});
  GameObject& flow = scene.CreateObject("LevelLoader");
  s.loader = &AddLevelLoader(scene, flow, hud);
  return s;
}

// Buttons along the panel's bottom edge, centred as a row.
Button& AddRowButton(Scene& scene, const Screen& s, int index, int count, const char* name,
                     const char* label, bool accent) {
  constexpr float kWidth = 360, kGap = 40;
  // A step is 360 + 40 = 400, so two buttons sit at x -200 and 200, and a single one at 0. The
  // count must be the same for all buttons of a row or they won't be centred together.
  const float x = CentredColumn(index, count, kWidth, kGap);
  return AddLabelledButton(scene, s.panel, name, RectDef::Place({0.5f, 0}, {x, 70}, {kWidth, 140}),
                           label, accent ? kAccent : kPlain);
}

void EndScreen(const Screen& s) {
  // The overlay goes on top of everything else.
  if (Transform* overlay = s.hud->transform().Find("Transition")) overlay->SetAsLastSibling();
}

}  // namespace

// The build index doubles as the backdrop's seed, so screens with different indices pass different
// seeds. It must lie within kSceneNames, as the lookup isn't checked.
void BuildComingSoonScreen(Scene& scene, int buildIndex) {
  const Screen s = BeginScreen(scene, static_cast<uint64_t>(buildIndex), kSceneNames[buildIndex],
                               "This screen is on its way in the next update.");
  Button& back = AddRowButton(scene, s, 0, 1, "BackButton", "Back", true);
  back.onClick.AddListener([loader = s.loader] { loader->LoadMenu(); });
  AddMenuKeys(*s.hud, &back, &back);
  EndScreen(s);
}

// BuildScene also ends up here when BuildMapLevel returns false for a level, so the index is
// expected to be a level's.
void BuildPlaceholderScene(Scene& scene, int buildIndex) {
  const int level = scenes::BuildIndexToLevel(buildIndex);
  const Screen s = BeginScreen(scene, 7, kSceneNames[buildIndex],
                               "Coming soon: this level is still being built.");
  // The level's name under its number, as the map's sign shows it.
  AddLabel(scene, s.panel, "LevelName", RectDef::Place({0.5f, 1}, {0, -185}, {1200, 80}),
           {.text = std::string(LevelName(level)),
            .fontSize = 60,
            .color = UiPalette::kAccent,
            .bold = true});
  // Makes room for the name, which starts at -185 and is 80 tall, ending at -265. The note moves
  // from -220 to -285, 20 below it.
  s.panel->Find("Note")->gameObject().GetComponent<RectTransform>()->anchoredPosition = {0, -285};
  // The way on: the next level that can be played now, if any, and the map.
  const int next = NextPlayableLevel(scene.prefs(), level, LevelHasMap);
  // Map is centred and accented when it stands alone. With a next level it moves to the left slot
  // as a plain button, and the accent goes to Play.
  Button& map = AddRowButton(scene, s, 0, next ? 2 : 1, "BackButton", "Map", next == 0);
  map.onClick.AddListener([loader = s.loader] { loader->LoadSceneSelevtLV(); });
  Button* first = &map;
  if (next) {
    Button& play = AddRowButton(scene, s, 1, 2, "NextButton", "", true);
    // The label is only known at run time, so the button is made with an empty one and its Text
    // child is filled in here.
    play.GetComponentInChildren<Text>()->text = "Play level " + std::to_string(next);
    play.onClick.AddListener(
        [loader = s.loader, next] { loader->LevelToLoad(scenes::LevelToBuildIndex(next)); });
    first = &play;
  }
  // The focus starts on Play when it exists, otherwise on Map. Escape leads to the map in both
  // cases.
  AddMenuKeys(*s.hud, first, &map);
  EndScreen(s);
}

}  // namespace sky

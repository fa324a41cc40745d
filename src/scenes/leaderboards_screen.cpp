/*
 * Builds a screen of score boards: a grid of fifteen level buttons, a row of three more buttons,
 * and the corner buttons for going back and signing in. The board and achievement buttons call
 * member functions of one shared Leaderboard_Button, which also holds the services, the hint's
 * shake animator and the hidden question panel. The last two are filled in late in the build, once
 * the objects they point to exist. The click lambdas hold references to scene components, so those
 * components must live as long as the buttons do.
 */
#include "scenes/leaderboards_screen.h"

#include <string>

#include "core/game_services.h"
#include "engine/anim/anim.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/level_loader.h"
#include "scenes/economy_widgets.h"
#include "scenes/level_rig.h"
#include "scenes/screen_layout.h"
#include "scenes/screen_widgets.h"
#include "services/achievements_manager.h"
#include "services/leaderboard_button.h"
#include "services/score_poster.h"
#include "services/sign_in_hint.h"

namespace sky {
namespace {

const LabelledButtonDef kBoard{.accent = false, .fontSize = 44, .cornerRadius = 30};
const LabelledButtonDef kCorner{.accent = false, .fontSize = 42, .cornerRadius = 30};
// Five columns of 300 with four gaps of 30 take 1620 units, which fits the 1720-wide panel. A
// wider button or a sixth column must keep that sum below the panel's width.
constexpr int kColumns = 5;
constexpr float kBoardWidth = 300, kBoardHeight = 120, kGap = 30;

// The question shown when the all-levels board is asked for before every level is done.
GameObject& AddAllLevelsQuestion(Scene& scene, Transform* hud, Leaderboard_Button& boards) {
  // The box, texts and buttons all hang under the shade, so one SetActive on it shows or hides the
  // whole question.
  GameObject& shade = CreateUiObject(scene, "AllFragePanel", hud, RectDef::Fill());
  shade.AddComponent<Image>(ImageDef{.color = UiColor::Hex(0x0B0A1A, 0.7f)});
  GameObject& panel = AddPanel(scene, &shade.transform(), "AllFrageBox",
                               RectDef::Place({0.5f, 0.5f}, {0, 0}, {1180, 560}));
  Transform* p = &panel.transform();
  AddLabel(scene, p, "AllFrageTitle", RectDef::Place({0.5f, 1}, {0, -60}, {1100, 110}),
           {.text = "Not every level is done yet", .fontSize = 64, .bold = true});
  AddLabel(scene, p, "AllFrageText", RectDef::Place({0.5f, 1}, {0, -185}, {1040, 130}),
           {.text = "The all-levels time counts once all 15 levels are done. Open the board "
                    "anyway?",
            .fontSize = 42,
            .color = UiPalette::kTextDim,
            .wrap = true});
  Button& yes =
      AddLabelledButton(scene, p, "AllFrageYes",
                        RectDef::Place({0.5f, 0}, {CentredColumn(0, 2, 420, 60), 60}, {420, 140}),
                        "Open it", {.fontSize = 52, .cornerRadius = 40});
  Button& no =
      AddLabelledButton(scene, p, "AllFrageNo",
                        RectDef::Place({0.5f, 0}, {CentredColumn(1, 2, 420, 60), 60}, {420, 140}),
                        "Not now", {.accent = false, .fontSize = 52, .cornerRadius = 40});
  // Neither listener hides the panel itself: both answers are handed on to Leaderboard_Button.
  yes.onClick.AddListener([&boards] { boards.YesLeaderboard(); });
  no.onClick.AddListener([&boards] { boards.NoLeadeerboard(); });
  AddMenuKeys(shade, &yes, &no);
  shade.SetActive(false);
  return shade;
}

}  // namespace

void BuildLeaderboardsScreen(Scene& scene) {
  GameServices& services = TheGameServices();
  GameObject& hud = AddScreenStage(scene, "LeaderboardsScreen", 22);
  Transform* h = &hud.transform();

  // Before the poster: the achievements view then shows what the saved progress has earned.
  scene.CreateObject("AchievementsManager").AddComponent<AchievementsManager>().gameServices =
      &services;
  GameObject& flow = scene.CreateObject("Leaderboards");
  ScorePoster& poster = flow.AddComponent<ScorePoster>();
  poster.leaderboardIds = ConfiguredScoreBoards();
  poster.gameServices = &services;
  // PlayButtonAnimator and AllFragePanel are not assigned yet; both are set further down, before
  // the build returns.
  Leaderboard_Button& boards = flow.AddComponent<Leaderboard_Button>();
  boards.gameServices = &services;

  AddLabel(scene, h, "Title", RectDef::Place({0.5f, 1}, {0, -40}, {1100, 130}),
           {.text = "Leaderboards", .fontSize = 100, .bold = true});

  GameObject& panel =
      AddPanel(scene, h, "Panel", RectDef::Place({0.5f, 1}, {0, -190}, {1720, 790}));
  Transform* p = &panel.transform();
  AddLabel(scene, p, "LevelsCaption", RectDef::Place({0.5f, 1}, {0, -30}, {1600, 60}),
           {.text = "Best time of each level", .fontSize = 40, .color = UiPalette::kTextDim});
  // Ends up pointing at the level 1 button, which the menu keys take at the end of the build.
  Button* first = nullptr;
  RowStack rows(-110, kGap);
  float rowTop = 0;
  for (int level = 1; level <= 15; ++level) {
    // Level 7 gives column 1, the second in its row. A new row is taken only at column 0, so
    // levels 1, 6 and 11 advance the stack and the others reuse rowTop.
    const int column = (level - 1) % kColumns;
    if (column == 0) rowTop = rows.Next(kBoardHeight);
    const RectDef rect =
        RectDef::Place({0.5f, 1}, {CentredColumn(column, kColumns, kBoardWidth, kGap), rowTop},
                       {kBoardWidth, kBoardHeight});
    Button& b = AddLabelledButton(scene, p, "LevelBoard" + std::to_string(level), rect,
                                  "Level " + std::to_string(level), kBoard);
    // The action is copied into the lambda because level changes with each pass. Level 1 reads
    // entry 0, so kLevelActions needs 15 entries in level order.
    b.onClick.AddListener(
        [&boards, action = Leaderboard_Button::kLevelActions[level - 1]] { (boards.*action)(); });
    if (!first) first = &b;
  }
  rows.Skip(30);
  const float lastRow = rows.Next(kBoardHeight + 10);
  // Member function pointers let one loop wire three buttons that call different methods on the
  // same object.
  struct Entry {
    const char* name;
    const char* label;
    void (Leaderboard_Button::*action)();
  };
  const Entry more[] = {
      {"AllLevelsBoard", "All levels", &Leaderboard_Button::ALLOpenLeaderboard},
      {"CoinsBoard", "Coins", &Leaderboard_Button::CoinsOpenLeaderboard},
      {"AchievementsButton", "Achievements", &Leaderboard_Button::OpenAchievements}};
  // The count 3 stands here and in CentredColumn, so a fourth entry needs both changed and
  // narrower buttons: four of 460 with gaps of 50 take 1990, more than the panel's width.
  for (int i = 0; i < 3; ++i) {
    const RectDef rect = RectDef::Place({0.5f, 1}, {CentredColumn(i, 3, 460, 50), lastRow},
                                        {460, kBoardHeight + 10});
    // The lambda copies the pointer out of the array, since the array is local and gone by the
    // time a button is clicked.
    AddLabelledButton(scene, p, more[i].name, rect, more[i].label,
                      {.accent = i == 2, .fontSize = 48, .cornerRadius = 36})
        .onClick.AddListener([&boards, action = more[i].action] { (boards.*action)(); });
  }

  // ---- Corners: the way back, and signing in ----
  GameObject& loaderObject = scene.CreateObject("LevelLoader");
  // Made before the Back button, whose listener captures the loader.
  LevelLoader& loader = AddLevelLoader(scene, loaderObject, hud);
  Button& back = AddLabelledButton(scene, h, "BackButton",
                                   RectDef::Place({0, 1}, {40, -40}, {240, 120}), "Back", kCorner);
  back.onClick.AddListener([&loader] { loader.LoadMenu(); });
  Button& signIn = AddLabelledButton(
      scene, h, "SignInButton", RectDef::Place({1, 1}, {-40, -40}, {280, 120}), "Sign in", kCorner);
  signIn.onClick.AddListener([&poster] { poster.SignInToGooglePlayServices(); });
  Text& hint = AddLabel(scene, h, "SignInHint", RectDef::Place({1, 0}, {-60, 24}, {1000, 60}),
                        {.text = "",
                         .fontSize = 36,
                         .color = UiPalette::kTextDim,
                         .alignment = TextAnchor::MiddleRight});
  SignInHint& hintText = hint.gameObject().AddComponent<SignInHint>();
  hintText.gameServices = &services;
  hintText.label = hint;
  // The hint shakes when a board is asked for while nobody is signed in.
  boards.PlayButtonAnimator = AddTriggeredTween(
      hint.gameObject(), Leaderboard_Button::kShakeTrigger, Tweens::Shake(30, 0.5f));
  // Added to the hud after the panel and the corner buttons, so that its shade lies over them.
  boards.AllFragePanel = AddAllLevelsQuestion(scene, h, boards);

  AddMenuKeys(hud, first, &back);
  // The loader's overlay covers everything else.
  if (Transform* overlay = h->Find("Transition")) overlay->SetAsLastSibling();
}

}  // namespace sky

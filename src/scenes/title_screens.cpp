#include "scenes/title_screens.h"

#include "core/game_services.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/fake_menu.h"
#include "flow/level_loader.h"
#include "flow/menu.h"
#include "presentation/open_link.h"
#include "scenes/economy_widgets.h"
#include "scenes/level_rig.h"
#include "scenes/screen_layout.h"
#include "scenes/screen_widgets.h"
#include "scenes/shop_screen.h"
#include "services/google_manager.h"

namespace sky {
namespace {

const LabelledButtonDef kPlay{.fontSize = 76, .cornerRadius = 48};
const LabelledButtonDef kMain{.accent = false, .fontSize = 50, .cornerRadius = 36};
const LabelledButtonDef kCorner{.accent = false, .fontSize = 42, .cornerRadius = 30};

// The name over the world, and the line under it.
void AddTitle(Scene& scene, Transform* hud, const char* tagline) {
  AddLabel(scene, hud, "Title", RectDef::Place({0.5f, 1}, {0, -60}, {1400, 210}),
           {.text = "Skylift", .fontSize = 180, .bold = true});
  AddLabel(scene, hud, "Tagline", RectDef::Place({0.5f, 1}, {0, -265}, {1500, 70}),
           {.text = tagline, .fontSize = 48, .color = UiPalette::kTextDim});
}

// The sign-in button of a title screen and the line that tells how it went.
void AddSignIn(Scene& scene, Transform* hud, TitleMenuBase& menu, RectDef button,
               const LabelledButtonDef& look, RectDef status) {
  AddLabelledButton(scene, hud, "SignInButton", button, "Sign in", look)
      .onClick.AddListener([&menu] { menu.SignInToGooglePlayServices(); });
  menu.signInStatus = AddLabel(scene, hud, "SignInStatus", status,
                               {.text = "", .fontSize = 36, .color = UiPalette::kTextDim});
}

// The parts both title screens share: the stage, the canvas with the name, the menu component
// and its Play button, where the keyboard's and the gamepad's focus starts.
template <class M>
struct TitleParts {
  GameObject& hud;
  M& menu;
  Button& play;
};

template <class M>
TitleParts<M> BuildTitleParts(Scene& scene, const char* name, const ScreenStageDef& stage,
                              const char* tagline, void (M::*start)()) {
  BuildScreenStage(scene, stage);
  GameObject& hud = scene.CreateObject(name);
  hud.AddComponent<Canvas>();
  AddTitle(scene, &hud.transform(), tagline);
  // The sign-in manager lives from the first title on and signs in before its first frame; the
  // one a later title brings removes itself.
  scene.CreateObject("GoogleManager_").AddComponent<GoogleManager_>().gameServices =
      &TheGameServices();
  M& menu = scene.CreateObject("Menu").AddComponent<M>();
  menu.gameServices = &TheGameServices();
  Button& play =
      AddLabelledButton(scene, &hud.transform(), "PlayButton",
                        RectDef::Place({0.5f, 0.5f}, {0, 30}, {540, 170}), "Play", kPlay);
  play.onClick.AddListener([&menu, start] { (menu.*start)(); });
  // The first screen has no way back: Escape is left alone here.
  AddMenuKeys(hud, &play, nullptr);
  return {hud, menu, play};
}

// The way to the leaderboards and achievements, in the bottom-right corner.
template <class M>
void AddLeaderboardsButton(Scene& scene, Transform* hud, M& menu, void (M::*open)()) {
  AddLabelledButton(scene, hud, "LeaderboardsButton", RectDef::Place({1, 0}, {-40, 30}, {400, 120}),
                    "Leaderboards", kCorner)
      .onClick.AddListener([&menu, open] { (menu.*open)(); });
}

// Erasing everything asks first: a shade over the screen with a panel to confirm or keep.
void AddEraseControls(Scene& scene, Transform* hud, Fake_Menu& menu) {
  GameObject& links = scene.CreateObject("Links");
  OpenLink& link = links.AddComponent<OpenLink>();
  link.gameServices = &TheGameServices();

  Button& erase =
      AddLabelledButton(scene, hud, "EraseButton", RectDef::Place({0, 0}, {40, 30}, {420, 120}),
                        "Erase saved data", {.accent = false, .fontSize = 36});
  Text& note = AddLabel(scene, hud, "EraseNote", RectDef::Place({0, 0}, {490, 30}, {700, 120}),
                        {.text = "Saved data erased: a fresh start",
                         .fontSize = 38,
                         .alignment = TextAnchor::MiddleLeft});
  note.gameObject().SetActive(false);

  GameObject& shade = CreateUiObject(scene, "EraseShade", hud, RectDef::Fill());
  shade.AddComponent<Image>(ImageDef{.color = UiColor::Hex(0x0B0A1A, 0.7f)});
  GameObject& panel = AddPanel(scene, &shade.transform(), "ErasePanel",
                               RectDef::Place({0.5f, 0.5f}, {0, 0}, {1180, 600}));
  Transform* p = &panel.transform();
  AddLabel(scene, p, "EraseTitle", RectDef::Place({0.5f, 1}, {0, -70}, {1100, 120}),
           {.text = "Erase all saved data?", .fontSize = 76, .bold = true});
  AddLabel(scene, p, "EraseWarning", RectDef::Place({0.5f, 1}, {0, -200}, {1000, 150}),
           {.text = "Levels done, best times, coins, skins, settings, achievements and scores "
                    "will be gone for good.",
            .fontSize = 44,
            .color = UiPalette::kTextDim,
            .wrap = true});
  Button& keep =
      AddLabelledButton(scene, p, "EraseCancelButton",
                        RectDef::Place({0.5f, 0}, {CentredColumn(0, 2, 440, 60), 70}, {440, 140}),
                        "Keep it", {.fontSize = 56, .cornerRadius = 40});
  Button& confirm =
      AddLabelledButton(scene, p, "EraseConfirmButton",
                        RectDef::Place({0.5f, 0}, {CentredColumn(1, 2, 440, 60), 70}, {440, 140}),
                        "Erase", {.accent = false, .fontSize = 56, .cornerRadius = 40});
  // While the question shows, the keys start on "keep" and Escape answers it.
  AddMenuKeys(shade, &keep, &keep);
  shade.SetActive(false);

  erase.onClick.AddListener([&shade, &note] {
    note.gameObject().SetActive(false);
    shade.SetActive(true);
  });
  const auto close = [&shade] { shade.SetActive(false); };
  keep.onClick.AddListener(close);
  confirm.onClick.AddListener([close, &note, &link, &menu] {
    link.DeleteSavedData();
    // The title screen's promise holds while it shows: the shop, one tap away, finds the
    // default skin owned.
    TitleMenuBase::OwnFirstSkin(menu.scene().prefs());
    close();
    note.gameObject().SetActive(true);
  });
}

}  // namespace

void BuildStartupTitle(Scene& scene) {
  const TitleParts<Fake_Menu> title = BuildTitleParts<Fake_Menu>(
      scene, "TitleScreen",
      // The moon sits low at the right, below the purse, and the clouds drift along the top
      // edge: both clear of the name and the buttons.
      {.seed = 3,
       .characterX = -7.2f,
       .boxX = -5.4f,
       .finishX = 7.2f,
       .starsShift = {-0.6f, -3},
       .cloudsShift = {-8.5f, 0.5f}},
      "Flip gravity, carry boxes, reach the light", &Fake_Menu::fake_StartGame);
  Fake_Menu& menu = title.menu;
  Transform* h = &title.hud.transform();
  struct Entry {
    const char* name;
    const char* label;
    void (Fake_Menu::*action)();
  };
  const Entry row[] = {{"ShopButton", "Shop", &Fake_Menu::fakeLoadShop},
                       {"SettingsButton", "Settings", &Fake_Menu::fakeLoadSettings},
                       {"CreditsButton", "Credits", &Fake_Menu::fakeLoadCredits}};
  for (int i = 0; i < 3; ++i) {
    const RectDef rect =
        RectDef::Place({0.5f, 0.5f}, {CentredColumn(i, 3, 330, 40), -140}, {330, 120});
    Button& b = AddLabelledButton(scene, h, row[i].name, rect, row[i].label, kMain);
    // The shop opens on its wares, not on the profile.
    if (row[i].action == &Fake_Menu::fakeLoadShop) b.onClick.AddListener(OpenShopScreenOnItsShop);
    b.onClick.AddListener([&menu, action = row[i].action] { (menu.*action)(); });
  }

  AddSignIn(scene, h, menu, RectDef::Place({0, 1}, {40, -40}, {280, 120}), kCorner,
            RectDef::Place({0, 1}, {44, -172}, {560, 100}));
  // Beside the title there is room for a narrow block of two lines.
  menu.signInStatus->alignment = TextAnchor::UpperLeft;
  menu.signInStatus->wrap = true;
  AddLabelledButton(scene, h, "QuitButton", RectDef::Place({1, 1}, {-40, -40}, {220, 120}), "Quit",
                    kCorner)
      .onClick.AddListener([&menu] { menu.QuitGame(); });
  // The purse is there from the very first start, before any level pays into it.
  AddWalletPill(scene, h, RectDef::Place({1, 1}, {-40, -180}, {340, 120}));

  AddLeaderboardsButton(scene, h, menu, &Fake_Menu::fakeLoadLeaderboards);
  AddEraseControls(scene, h, menu);

  // The loader waits inactive until a button needs it; its overlay stays clear until then.
  GameObject& loaderObject = scene.CreateObject("LevelLoader");
  AddLevelLoader(scene, loaderObject, title.hud);
  loaderObject.SetActive(false);
  menu.levelLoaderO = loaderObject;
}

void BuildTitleMenu(Scene& scene) {
  const TitleParts<Menu> title = BuildTitleParts<Menu>(
      scene, "TitleMenu",
      // The moon sits low at the right, clear of the purse in the corner.
      {.seed = 21, .characterX = -7.2f, .boxX = 5.6f, .finishX = 7.4f, .starsShift = {-0.6f, -3}},
      "Ready for another flight?", &Menu::StartGame);
  Menu& menu = title.menu;
  Transform* h = &title.hud.transform();
  AddSignIn(scene, h, menu,
            RectDef::Place({0.5f, 0.5f}, {CentredColumn(0, 2, 340, 40), -140}, {340, 120}), kMain,
            RectDef::Place({0.5f, 0.5f}, {0, -250}, {1200, 56}));
  AddLabelledButton(scene, h, "QuitButton",
                    RectDef::Place({0.5f, 0.5f}, {CentredColumn(1, 2, 340, 40), -140}, {340, 120}),
                    "Quit", kMain)
      .onClick.AddListener([&menu] { menu.QuitGame(); });
  AddWalletPill(scene, h, RectDef::Place({1, 1}, {-40, -40}, {340, 120}));
  AddLeaderboardsButton(scene, h, menu, &Menu::LoadLeaderboards);
}

}  // namespace sky

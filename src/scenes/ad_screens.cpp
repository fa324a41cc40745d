/*
 * Turns the configuration's ad settings into live objects: the test service, the rewarded-ad
 * manager, the video managers and the banner. Each screen builds its age gate first and passes it
 * to the button binding, since a video manager keeps a reference to it. The binding then picks one
 * of two routes for the button: a helper on the button itself, or a manager object of the screen's
 * own kind. Click handlers hold checked references, so a click after their target is gone does
 * nothing.
 */
#include "scenes/ad_screens.h"

#include "core/game_config.h"
#include "economy/coins_manager.h"
#include "engine/anim/anim.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "platform/test_ads.h"
#include "scenes/screen_layout.h"
#include "scenes/screen_widgets.h"
#include "services/ad_mod_manager.h"
#include "services/ads_helper.h"
#include "services/ads_manager.h"
#include "services/banner_ads.h"
#include "services/complete_ads.h"
#include "services/unlock_ads.h"
#include "services/years_checker.h"

namespace sky {
namespace {

constexpr UiColor kDim = UiColor::Hex(0x0B0920, 0.7f);
constexpr UiColor kPanelOpaque = UiPalette::kPanel.WithAlpha(1);

struct ScreenKeys {
  const char* button;
  const char* placement;
  const char* defaultPlacement;
};

// Gives the two configuration keys of a screen and the placement used when the configuration names
// none. For the shop these are "shopButton", "shopPlacement" and "coinsVideo".
ScreenKeys KeysOf(AdScreen screen) {
  switch (screen) {
    case AdScreen::Shop:
      return {"shopButton", "shopPlacement", "coinsVideo"};
    case AdScreen::LevelComplete:
      return {"levelCompleteButton", "levelCompletePlacement", "offerVideo"};
    case AdScreen::Map:
      return {"mapButton", "mapPlacement", "unlockVideo"};
  }
  // Reached only by a value outside the enum. With no default label in the switch, a compiler that
  // warns about unhandled enum values can point out a new screen left out here.
  return {"", "", ""};
}

// A dimmed page with a panel in the middle: the age gate's two panels.
GameObject& GatePanel(Scene& scene, Transform* parent, const std::string& name, Vec2 size,
                      const std::string& title, const std::string& body) {
  // The dimmed page is the parent and the panel its first child; AddAgeGate relies on that order
  // when it fetches the panel with GetChild(0).
  GameObject& dim = CreateUiObject(scene, name, parent, RectDef::Fill());
  dim.AddComponent<Image>(ImageDef{.color = kDim});
  GameObject& box =
      AddPanel(scene, &dim.transform(), "Panel", RectDef::Place({0.5f, 0.5f}, {0, 0}, size));
  AddLabel(scene, &box.transform(), "Title",
           RectDef::Place({0.5f, 1}, {0, -50}, {size.x - 80, 100}),
           {.text = title, .fontSize = 68, .bold = true});
  AddLabel(scene, &box.transform(), "Body",
           RectDef::Place({0.5f, 1}, {0, -190}, {size.x - 140, 170}),
           {.text = body, .fontSize = 40, .color = UiPalette::kTextDim, .wrap = true});
  // Returned hidden but complete, so buttons can still be added to it.
  dim.SetActive(false);
  return dim;
}

// A screen's video manager, with the button bound to its show request for `placement`.
template <class Manager>
Manager& AddVideoManager(Scene& scene, Button& button, YearsChecker& gate,
                         const std::string& gameId, const std::string& placement,
                         void (Manager::*show)(const std::string&)) {
  // Manager is deduced from `show`: passing &AdsManager::ShowAds makes an AdsManager. The three
  // manager classes thus share this code, and the returned reference lets the caller set what is
  // particular to one of them.
  auto& manager = scene.CreateObject("VideoAds").AddComponent<Manager>();
  manager.AskForAgeScript = gate;
  manager.gameId = gameId;
  // The placement is copied into the handler, because the caller's string is gone by the time of a
  // click.
  button.onClick.AddListener([m = Ref<Manager>(manager), placement, show] {
    if (Manager* live = m.Get()) (live->*show)(placement);
  });
  return manager;
}

}  // namespace

void CreateAdServices(Scene& scene) {
  const GameConfig& config = TheGameConfig();
  const std::string binding = config.Text("services", "ads");
  // Three cases: "test" makes the test service unless there is one, an empty name binds nothing
  // and logs nothing, and another name logs an error unless a test service is already there. The
  // rewarded-ad manager below is made in all three.
  if (binding == "test") {
    if (!scene.FindObjectOfType<TestAdService>(true))
      CreateTestAdService(scene, TestAdSettings::FromConfig(config));
  } else if (!binding.empty() && !scene.FindObjectOfType<TestAdService>(true)) {
    Log::Error("Config: no ad service is called \"" + binding +
               "\" (services.ads: \"test\"); the game runs without ads");
  }
  if (!AdMod_Manager::Instance) {
    GameObject& object = scene.CreateObject("AdMod_Manager");
    auto& manager = object.AddComponent<AdMod_Manager>();
    manager.adUnitId = config.Id("RewardedAdUnitId");
    const double retry = config.Number("ads", "loadRetrySeconds", manager.retrySeconds);
    // Only a value strictly between 0 and 3600 replaces the manager's own retry time: 30 is taken,
    // while 0 and 3600 leave it as it was.
    if (retry > 0 && retry < 3600) manager.retrySeconds = static_cast<float>(retry);
  }
}

// Puts both pages under one full-size object that carries the checker, wires their buttons to it,
// and hands it the pages at the end.
YearsChecker& AddAgeGate(Scene& scene, Transform* parent) {
  GameObject& gateObject = CreateUiObject(scene, "AgeGate", parent, RectDef::Fill());
  auto& gate = gateObject.AddComponent<YearsChecker>();
  Transform* g = &gateObject.transform();

  GameObject& ask = GatePanel(
      scene, g, "AgeQuestion", {1240, 720}, "Are you 13 or older?",
      "Ads in this game are shown only to players who are 13 or older. Your answer is kept, and "
      "you can change it in Settings.");
  // Child 0 is the panel inside the dimmed page, so the buttons are placed against the panel's
  // edges and not the screen's.
  Transform* a = &ask.transform().GetChild(0);
  const auto column = [](int i) { return CentredColumn(i, 3, 340, 40); };
  Button& yes = AddLabelledButton(scene, a, "AgeYesButton",
                                  RectDef::Place({0.5f, 0}, {column(0), 60}, {340, 130}), "Yes",
                                  {.fontSize = 56, .cornerRadius = 40});
  Button& no = AddLabelledButton(scene, a, "AgeNoButton",
                                 RectDef::Place({0.5f, 0}, {column(1), 60}, {340, 130}), "No",
                                 {.accent = false, .fontSize = 56, .cornerRadius = 40});
  Button& back = AddLabelledButton(scene, a, "AgeBackButton",
                                   RectDef::Place({0.5f, 0}, {column(2), 60}, {340, 130}), "Back",
                                   {.accent = false, .fontSize = 56, .cornerRadius = 40});
  const Ref<YearsChecker> self(gate);
  yes.onClick.AddListener([self] {
    if (self) self->Over13Yes();
  });
  no.onClick.AddListener([self] {
    if (self) self->Under13No();
  });
  back.onClick.AddListener([self] {
    if (self) self->GoBack();
  });
  // Yes is the page's main button, and Back, which leaves the question unanswered, is its way out.
  AddMenuKeys(ask, &yes, &back);

  GameObject& explain = GatePanel(
      scene, g, "AgeExplanation", {1240, 640}, "No ads for now",
      "You told us you are younger than 13, so the game shows you no ads. Levels still open by "
      "finishing the one before. You can change your answer in Settings.");
  Button& ok = AddLabelledButton(scene, &explain.transform().GetChild(0), "AgeOkButton",
                                 RectDef::Place({0.5f, 0}, {0, 60}, {400, 130}), "OK",
                                 {.fontSize = 56, .cornerRadius = 40});
  ok.onClick.AddListener([self] {
    if (self) self->CloseYears();
  });
  // OK stands for both, since this page has a single button.
  AddMenuKeys(explain, &ok, &ok);

  // These are the dimmed pages, not the panels inside them, so switching one takes its dimming and
  // buttons along.
  gate.AskO = ask;
  gate.ErklärungO = explain;
  return gate;
}

void BindAdButton(Scene& scene, AdScreen screen, Button& button, Animator* shake,
                  YearsChecker& gate) {
  const GameConfig& config = TheGameConfig();
  const ScreenKeys keys = KeysOf(screen);
  // Anything but "video" selects the rewarded route, a missing entry included, as "rewarded" is
  // the default.
  const bool video = config.Text("ads", keys.button, "rewarded") == "video";
  if (!video) {
    auto& helper = button.gameObject().AddComponent<AdsHelper>();
    helper.AdButtonAnim = shake;
    button.onClick.AddListener([h = Ref<AdsHelper>(helper)] {
      if (h) h->SearchAdsManagerAndRequest();
    });
    return;
  }
  const std::string placement = config.Text("ads", keys.placement, keys.defaultPlacement);
  const std::string gameId = config.Id("VideoAdsGameId");
  // The manager's type differs by screen, so each case makes its own call. The shop also needs the
  // coins manager of the scene, set on the returned manager.
  switch (screen) {
    case AdScreen::Shop:
      AddVideoManager(scene, button, gate, gameId, placement, &AdsManager::ShowAds).coinsManager =
          scene.FindObjectOfType<CoinsManager>(true);
      break;
    case AdScreen::LevelComplete:
      AddVideoManager(scene, button, gate, gameId, placement, &CompleteAds::ShowCompleteAds);
      break;
    case AdScreen::Map:
      AddVideoManager(scene, button, gate, gameId, placement, &UnlockAds::ShowUnlockAds);
      break;
  }
}

void AddBanner(Scene& scene) {
  const GameConfig& config = TheGameConfig();
  auto& banner = scene.CreateObject("BannerAds").AddComponent<BannerAds>();
  banner.gameID = config.Id("VideoAdsGameId");
  // The component's own values serve as defaults, so entries left out of the configuration change
  // nothing.
  banner.placementID = config.Text("ads", "bannerPlacement", banner.placementID);
  banner.TestMode = config.Flag("ads", "bannerTestMode", banner.TestMode);
}

// Passes "ads" on with its arguments and returns that hook's result; for another name it fills
// `whyNot` and returns false.
bool RunDeveloperHook(Scene& scene, std::string_view name, std::string_view args,
                      std::string& whyNot) {
  if (name == "ads") return RunTestAdHook(scene, args, whyNot);
  whyNot = "no developer hook named '" + std::string(name) + "' (the game has: ads)";
  return false;
}

}  // namespace sky

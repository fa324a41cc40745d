/*
 * Lays out the screen shown after a level and hands its widgets to the Complete_Level component,
 * which is created early and filled in as the pieces are made. The last level's build index, read
 * from the preferences, decides the title, the par and whether Retry and Next work. The offer card
 * holds three layouts in one space, and the skin offer is the one left visible. Order matters near
 * the end: the loader and the age gate come before the code that uses them, and the transition
 * overlay is raised last.
 */
#include "scenes/complete_screen.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/game_services.h"
#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "economy/skin_catalogue.h"
#include "economy/skin_prices.h"
#include "engine/anim/particles.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/complete_level.h"
#include "flow/level_loader.h"
#include "presentation/art/palette.h"
#include "presentation/skin_pictures.h"
#include "scenes/ad_screens.h"
#include "scenes/economy_widgets.h"
#include "scenes/game_levels.h"
#include "scenes/level_rig.h"
#include "scenes/screen_layout.h"
#include "scenes/screen_widgets.h"
#include "services/achievements_manager.h"

namespace sky {
namespace {

// The screen's achievement steps. The count it makes when it opens reads "Done0" ... "Done14",
// keys that nothing writes, so it could never report anything and is left out; the re-report
// after a coin bonus is the scene's achievements manager's.
class ScreenAchievements final : public CompleteScreenAchievements {
 public:
  void LookForLVAchievement(Scene&) override {}
  void SetAchievements(Scene& scene) override {
    // Looked up at each call, because this object is shared by every opening of the screen while
    // the manager belongs to one scene. Without a manager nothing happens.
    if (auto* manager = scene.FindObjectOfType<AchievementsManager>()) manager->SetAchievements();
  }
};

GameObject& Card(Scene& scene, const std::string& name, Transform* parent, RectDef rect) {
  GameObject& card = CreateUiObject(scene, name, parent, rect);
  card.AddComponent<Image>(ImageDef{.color = UiPalette::kControl,
                                    .look = ImageLook::Rounded,
                                    .cornerRadius = 36,
                                    .raycastTarget = false});
  return card;
}

// A "Time 1:05.30" row: the minutes label ends where the seconds label begins.
void TimeRow(Scene& scene, Transform* card, const char* name, float y, Ref<Text>& minutes,
             Ref<Text>& seconds) {
  AddLabel(scene, std::string(name) + "Label", card, RectDef::Place({0, 1}, {40, y}, {300, 80}),
           {.text = name,
            .fontSize = 52,
            .color = UiPalette::kTextDim,
            .alignment = TextAnchor::MiddleLeft});
  // Both figures hang from the card's right edge. The seconds take the span from 40 to 230 in from
  // it and the minutes from 230 to 390, so right-aligned minutes and left-aligned seconds meet at
  // 230 and read as one time. The minutes start empty.
  minutes =
      AddLabel(scene, std::string(name) + "Min", card, RectDef::Place({1, 1}, {-230, y}, {160, 80}),
               {.fontSize = 60, .alignment = TextAnchor::MiddleRight, .bold = true})
          .GetComponent<Text>();
  seconds =
      AddLabel(scene, std::string(name) + "Sek", card, RectDef::Place({1, 1}, {-40, y}, {190, 80}),
               {.text = "00.00", .fontSize = 60, .alignment = TextAnchor::MiddleLeft, .bold = true})
          .GetComponent<Text>();
}

// Picture and price come from the same skin index, so an item cannot show one skin with another's
// price. The list keeps the catalogue's order.
std::vector<newItem> OfferItems() {
  std::vector<newItem> items;
  for (const SkinEntry& skin : SkinCatalogue())
    items.push_back({.newSprite = SkinPictureName(skin.index), .cost = SkinPrice(skin.index)});
  return items;
}

}  // namespace

void BuildCompleteScreen(Scene& scene) {
  GameObject& hud = AddScreenStage(scene, "CompleteScreen", 17);
  GameObject& panel =
      AddPanel(scene, &hud.transform(), "Panel", RectDef::Place({0.5f, 0.5f}, {0, 0}, {1640, 960}));
  Transform* p = &panel.transform();

  // A build index and not a level number: LevelToLoad takes it as it is, while the title and the
  // par need BuildIndexToLevel first.
  const int lastLevel = prefkeys::kLastLevel.Get(scene.prefs());
  // False when the stored value is no level. The title then has no number, no par is shown, and
  // Retry and Next are switched off.
  const bool fromLevel = scenes::IsLevel(lastLevel);
  const std::string title =
      fromLevel ? "Level " + std::to_string(scenes::BuildIndexToLevel(lastLevel)) + " complete!"
                : std::string("Level complete!");
  AddLabel(scene, "Title", p, RectDef::Place({0.5f, 1}, {0, -50}, {1500, 120}),
           {.text = title, .fontSize = 88, .color = UiPalette::kAccent, .bold = true});

  GameObject& flow = scene.CreateObject("CompleteLevel");
  flow.AddComponent<AchievementsManager>().gameServices = &TheGameServices();
  Complete_Level& screen = flow.AddComponent<Complete_Level>();
  // Static because the screen keeps a plain pointer to it, which has to stay good after this
  // function returns. It holds no data, so sharing it between openings carries nothing over.
  static ScreenAchievements achievements;
  screen.achievements = &achievements;
  screen.ItemList = OfferItems();

  // ---- The run: times and the reward ----
  Transform* stats =
      &Card(scene, "Stats", p, RectDef::Place({0, 1}, {60, -200}, {700, 540})).transform();
  RowStack timeRows(-40, 20);
  const float timeRow = timeRows.Next(80);
  TimeRow(scene, stats, "Time", timeRow, screen.timeMin, screen.timeSek);
  // A run at a slowed game speed says so beside its time; its time is no best time.
  if (prefkeys::kLastTimeAssisted.IsSet(scene.prefs())) {
    // The mark is 52 high in a row of 80, so 14 down from the row's top centres it: 14 + 52 + 14 =
    // 80. The par text below is placed the same way.
    GameObject& mark = CreateUiObject(scene, "AssistedMark", stats,
                                      RectDef::Place({0, 1}, {200, timeRow - 14}, {210, 52}));
    mark.AddComponent<Image>(ImageDef{.color = UiPalette::kAccent.WithAlpha(0.18f),
                                      .look = ImageLook::Rounded,
                                      .cornerRadius = 26,
                                      .outlineWidth = 3,
                                      .outlineColor = UiPalette::kAccent,
                                      .raycastTarget = false});
    CreateUiObject(scene, "Label", &mark.transform(), RectDef::Fill())
        .AddComponent<Text>(
            TextDef{.text = "Assisted", .fontSize = 32, .color = UiPalette::kAccent, .bold = true});
  }
  const float bestRow = timeRows.Next(80);
  TimeRow(scene, stats, "Best", bestRow, screen.bestMin, screen.bestSek);
  // The level's par, what a good run takes, beside the best time to measure it against.
  if (const auto par =
          fromLevel ? LevelParSeconds(scenes::BuildIndexToLevel(lastLevel)) : std::nullopt) {
    // Rounded to whole seconds before it is split, so the seconds never read 60: 119.6 becomes 120
    // and shows "Par 2:00", where rounding the remainder alone would give 1:60.
    const int whole = static_cast<int>(std::lround(*par));
    char text[32];
    std::snprintf(text, sizeof text, "Par %d:%02d", whole / 60, whole % 60);
    CreateUiObject(scene, "Par", stats, RectDef::Place({0, 1}, {200, bestRow - 14}, {210, 52}))
        .AddComponent<Text>(TextDef{.text = text, .fontSize = 32, .color = UiPalette::kTextDim});
  }
  CreateUiObject(scene, "Divider", stats, RectDef::Place({0.5f, 1}, {0, -250}, {620, 4}))
      .AddComponent<Image>(ImageDef{.color = UiPalette::kPanelRim, .raycastTarget = false});
  GameObject& rewardRow =
      CreateUiObject(scene, "RewardRow", stats, RectDef::Place({0, 1}, {40, -290}, {620, 100}));
  // The plus label and the padlock also answer to "Unlock", but each has its own animator, so the
  // screen can set them off separately.
  screen.rewardAnimator = AddTriggeredTween(rewardRow, "Unlock", Tweens::Pop(1.2f, 0.45f));
  AddCoinIcon(scene, &rewardRow.transform(), RectDef::Place({0, 0.5f}, {0, 0}, {84, 84}));
  // Takes the amount from the component, so the label opens with the reward that Complete_Level
  // holds and not a second copy of the number.
  screen.RewardsTxt = AddLabel(scene, "RewardsTxt", &rewardRow.transform(),
                               RectDef::Place({0, 0.5f}, {110, 0}, {380, 90}),
                               {.text = "Reward:" + std::to_string(screen.reward),
                                .fontSize = 60,
                                .alignment = TextAnchor::MiddleLeft,
                                .bold = true})
                          .GetComponent<Text>();
  GameObject& plus = AddLabel(scene, "PlusCoins", &rewardRow.transform(),
                              RectDef::Place({1, 0.5f}, {0, 0}, {160, 90}),
                              {.fontSize = 60,
                               .color = UiPalette::kAccent,
                               .alignment = TextAnchor::MiddleRight,
                               .bold = true});
  screen._100CoinsTxt = plus.GetComponent<Text>();
  screen._100CoinsAnimator = AddTriggeredTween(plus, "Unlock", Tweens::Pop(1.5f, 0.5f));
  // The coin icon is 84 wide and starts at 0, so 42 puts the burst at about its middle.
  screen.coinParticleEffect =
      AddCoinBurst(scene, &rewardRow.transform(), RectDef::Place({0, 0.5f}, {42, 0}, {10, 10}));
  GameObject& thanks = AddLabel(
      scene, "SupportUs", stats, RectDef::Place({0.5f, 0}, {0, 40}, {640, 90}),
      {.text = "Thank you for your support!", .fontSize = 44, .color = UiPalette::kAccent});
  // The component gets its reference before the label is hidden, and can show it later.
  screen.supportUs = thanks;
  thanks.SetActive(false);

  // ---- The offer: a free skin, doubled coins, or nothing left to offer ----
  Transform* offer =
      &Card(scene, "Offer", p, RectDef::Place({1, 1}, {-60, -200}, {760, 540})).transform();
  GameObject& skin =
      CreateUiObject(scene, "SkinImg", offer, RectDef::Place({0.5f, 1}, {-170, -105}, {210, 225}));
  // No picture is given here; like the price and the times, it is for the component to fill in.
  screen.newSkin =
      &skin.AddComponent<Image>(ImageDef{.look = ImageLook::Picture, .raycastTarget = false});
  screen.skinAnimator = AddTriggeredTween(skin, "SkinUnlocked", Tweens::Pop(1.25f, 0.5f));
  screen.SkinImg = skin;
  // A child of the skin picture, so it is shown and hidden with it. The picture's centre is 170
  // left of the card's, and the offset of 170 brings the text back to the middle; 85 above the
  // picture's top at -105 puts it at -20, level with the bonus title.
  GameObject& free = AddLabel(scene, "FreeSkinTxt", &skin.transform(),
                              RectDef::Place({0.5f, 1}, {170, 85}, {700, 80}),
                              {.text = "A skin for you, free!", .fontSize = 54, .bold = true});
  screen.textAnimator = AddTriggeredTween(free, "skinPurchased", Tweens::Pop(1.2f, 0.5f));
  // Lies over the picture's lower right corner but belongs to the card, so the picture's pop does
  // not scale it, and hiding the picture does not hide it.
  GameObject& lock = AddPadlockIcon(scene, offer, RectDef::Place({0.5f, 1}, {-85, -240}, {96, 96}));
  screen.lockImg = lock;
  // Hold keeps the clip's last pose, so the padlock stays gone once it has shrunk. The price and
  // the strike-through need the same; the pops, which end where they began, do not.
  screen.lockAnimator = AddTriggeredTween(lock, "Unlock", ShrinkAway(), AfterClip::Hold);

  GameObject& price =
      AddLabel(scene, "Price", offer, RectDef::Place({0.5f, 1}, {200, -200}, {220, 90}),
               {.fontSize = 72, .alignment = TextAnchor::MiddleLeft, .bold = true});
  screen.Price = price.GetComponent<Text>();
  screen.priceAnimator = AddTriggeredTween(price, "PreisFade", ShrinkAway(), AfterClip::Hold);
  // A child of the price, so it shrinks away with it. It begins 90 left of the label and is 64
  // wide, which leaves a gap of 26 before the figure.
  AddCoinIcon(scene, &price.transform(), RectDef::Place({0, 0.5f}, {-90, 0}, {64, 64}));
  // The caption and the hint belong to the price: they go with it.
  AddLabel(scene, "PriceCaption", &price.transform(),
           RectDef::Place({0.5f, 0.5f}, {-30, 75}, {360, 60}),
           {.text = "Shop price", .fontSize = 40, .color = UiPalette::kTextDim});
  AddLabel(scene, "FreeHint", &price.transform(),
           RectDef::Place({0.5f, 0.5f}, {-30, -75}, {380, 60}),
           {.text = "Yours for one ad", .fontSize = 40, .color = UiPalette::kTextDim});
  GameObject& strike =
      CreateUiObject(scene, "Strich", offer, RectDef::Place({0.5f, 1}, {200, -195}, {230, 90}));
  // A thin slanted bar, its corners given as fractions of the rectangle. It is created after the
  // price and so is drawn over it, and as an object of its own it can go on its own trigger.
  strike.AddComponent<Image>(
      ImageDef{.color = Palette::kBeamRed,
               .look = ImageLook::Polygon,
               .polygon = {{0, 0.3f}, {0.02f, 0.16f}, {1, 0.7f}, {0.98f, 0.84f}},
               .raycastTarget = false});
  screen.strich = strike;
  screen.strichAnimator = AddTriggeredTween(strike, "Strichfade", ShrinkAway(), AfterClip::Hold);

  GameObject& bonus =
      AddLabel(scene, "BonusOfferTxt", offer, RectDef::Place({0.5f, 1}, {0, -20}, {700, 80}),
               {.text = "Bonus offer!", .fontSize = 54, .bold = true});
  screen.specialOfferTxt = bonus;
  // The bonus title, the doubled coins and the all-owned text lie where the skin's parts are, so
  // they start hidden. Showing one of them calls for the skin, padlock, price and strike-through
  // to be off.
  bonus.SetActive(false);
  GameObject& doubled =
      CreateUiObject(scene, "X2Coins", offer, RectDef::Place({0.5f, 1}, {0, -100}, {700, 250}));
  AddCoinIcon(scene, &doubled.transform(), RectDef::Place({0.5f, 0.5f}, {-150, 30}, {150, 150}));
  AddLabel(scene, "X2", &doubled.transform(), RectDef::Place({0.5f, 0.5f}, {90, 30}, {260, 160}),
           {.text = "x2", .fontSize = 150, .color = UiPalette::kAccent, .bold = true});
  AddLabel(
      scene, "X2Hint", &doubled.transform(), RectDef::Place({0.5f, 0}, {0, 5}, {700, 50}),
      {.text = "Watch an ad to double your coins", .fontSize = 38, .color = UiPalette::kTextDim});
  screen.x2Coins = doubled;
  doubled.SetActive(false);
  // The 50 is written into the text, unlike the reward label, which reads its number from the
  // component; if the amount changes, this needs changing by hand.
  GameObject& allOwned =
      AddLabel(scene, "AllSkinsUnlocked", offer, RectDef::Place({0.5f, 1}, {0, -130}, {700, 200}),
               {.text = "You own every skin!\nWatch an ad for 50 more coins",
                .fontSize = 50,
                .bold = true,
                .wrap = true});
  screen.allSkinsUnlocked = allOwned;
  allOwned.SetActive(false);

  // The ad button; it shakes ("zitter") when no ad is ready.
  Button& watch = AddLabelledButton(scene, offer, "WatchAdButton",
                                    RectDef::Place({0.5f, 0}, {0, 30}, {560, 130}), "Watch ad",
                                    {.fontSize = 56, .cornerRadius = 40});
  // Kept for BindAdButton below, which gives it to the helper when the button uses the rewarded
  // service.
  Animator& watchShake = AddTriggeredTween(watch.gameObject(), "zitter", Tweens::Shake(24, 0.5f));

  // ---- Ways on ----
  GameObject& loaderObject = scene.CreateObject("LevelLoader");
  // Created before the buttons, since their handlers keep a reference to it.
  LevelLoader& loader = AddLevelLoader(scene, loaderObject, hud);
  const LabelledButtonDef plain{.accent = false, .fontSize = 60, .cornerRadius = 40};
  Button& map = AddLabelledButton(
      scene, p, "MapButton",
      RectDef::Place({0.5f, 0}, {CentredColumn(0, 3, 400, 100), 50}, {400, 140}), "Map", plain);
  map.onClick.AddListener([&loader] { loader.LoadSceneSelevtLV(); });
  Button& retry = AddLabelledButton(
      scene, p, "RetryButton",
      RectDef::Place({0.5f, 0}, {CentredColumn(1, 3, 400, 100), 50}, {400, 140}), "Retry", plain);
  Button& next =
      AddLabelledButton(scene, p, "NextButton",
                        RectDef::Place({0.5f, 0}, {CentredColumn(2, 3, 400, 100), 50}, {400, 140}),
                        "Next level", {.fontSize = 60, .cornerRadius = 40});
  if (fromLevel) {
    // The index is copied into the handler because it is a local, while the loader is captured by
    // reference because it lives on a scene object.
    retry.onClick.AddListener([&loader, lastLevel] { loader.LevelToLoad(lastLevel); });
    // The last level ends in the credits, so the next one is always a level.
    next.onClick.AddListener([&loader, lastLevel] { loader.LevelToLoad(lastLevel + 1); });
  } else {
    // Without a level there is nothing to repeat or follow, so both buttons stay visible but
    // cannot be pressed, and no handler is added.
    retry.interactable = false;
    next.interactable = false;
  }
  // Added to the stage after the main panel, so its pages are drawn over the whole screen.
  YearsChecker& gate = AddAgeGate(scene, &hud.transform());
  BindAdButton(scene, AdScreen::LevelComplete, watch, &watchShake, gate);
  // Next is the main button after a level. Otherwise it cannot be pressed and Map takes its place;
  // Map is the way back in both cases.
  AddMenuKeys(hud, fromLevel ? &next : &map, &map);
  // The age gate was added after the loader, so the overlay is moved to the end again; otherwise
  // the gate's pages would be drawn over the fade. Without an overlay the step is skipped.
  if (Transform* overlay = hud.transform().Find("Transition")) overlay->SetAsLastSibling();
}

}  // namespace sky

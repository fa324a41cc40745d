/*
 * Builds the shop scene: a profile panel and a shop panel of the same size in the same place,
 * swapped by their buttons, under one coin balance. The Shop and Profile components get a
 * template, a grid to fill and the widgets they drive, all wired here. A purchase comes back
 * through onSkinBought, which raises an offer to wear the skin; accepting it closes the shop and
 * selects the matching avatar in the profile. A flag set before the scene is built decides which
 * panel shows first.
 */
#include "scenes/shop_screen.h"

#include <memory>
#include <string>
#include <utility>

#include "core/game_services.h"
#include "economy/coins_manager.h"
#include "economy/profile.h"
#include "economy/shop.h"
#include "economy/skin_catalogue.h"
#include "economy/worn_skin_caption.h"
#include "engine/anim/particles.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/level_loader.h"
#include "presentation/art/palette.h"
#include "presentation/grid_layout.h"
#include "presentation/skin_pictures.h"
#include "scenes/ad_screens.h"
#include "scenes/economy_widgets.h"
#include "scenes/level_rig.h"
#include "scenes/screen_widgets.h"
#include "services/achievements_manager.h"

namespace sky {
namespace {

// Both panels use this one rectangle, so exactly one should be active at a time. It sits 70 below
// the centre, towards the bottom and away from the Map button and the balance.
GameObject& Panel(Scene& scene, const std::string& name, Transform* parent,
                  const std::string& title) {
  GameObject& panel =
      AddPanel(scene, parent, name, RectDef::Place({0.5f, 0.5f}, {0, -70}, {1820, 880}));
  AddLabel(scene, "Title", &panel.transform(), RectDef::Place({0.5f, 1}, {0, -30}, {900, 100}),
           {.text = title, .fontSize = 76, .color = UiPalette::kAccent, .bold = true});
  return panel;
}

// A scroll view filling `rect` with a content object laid out by a grid; returns the content.
GameObject& ScrollingGrid(Scene& scene, Transform* parent, RectDef rect, bool horizontal,
                          GridLayoutDef grid) {
  // The direction also picks the name, so a second grid scrolling the same way would share its
  // name with the first.
  GameObject& view =
      CreateUiObject(scene, horizontal ? "ItemScroll" : "AvatarScroll", parent, rect);
  auto& scroll = view.AddComponent<ScrollView>(
      ScrollViewDef{.horizontal = horizontal, .vertical = !horizontal});
  // The content is pinned to the edge where scrolling starts, left or top, and stretched across
  // the other axis. Along the scroll it begins at the view's own size: 1740 for the items, 470 for
  // the avatars.
  const RectDef contentRect = horizontal
                                  ? RectDef{{0, 0}, {0, 1}, {0, 0.5f}, {rect.sizeDelta.x, 0}, {}}
                                  : RectDef{{0, 1}, {1, 1}, {0.5f, 1}, {0, rect.sizeDelta.y}, {}};
  GameObject& content = CreateUiObject(scene, "Content", &view.transform(), contentRect);
  content.AddComponent<GridLayout>(grid);
  scroll.content = content.GetComponent<RectTransform>();
  return content;
}

// Names the copies of a template in the order they are made ("BuyButton0", "BuyButton1", ...),
// so scripts and tests can press a given entry.
std::shared_ptr<int> Counter() {
  // The number sits behind a shared pointer so that copies of a template's build function go on
  // with one count; an int held by value would be counted separately in each copy. Every call
  // starts a new count at 0, so items and avatars are numbered apart.
  return std::make_shared<int>(0);
}

// One shop entry, with its picture and price left blank. Its 300 by 540 size repeats the cell size
// of the shop's grid, so the two change together.
Prefab ItemTemplate() {
  return {.name = "Item", .build = [count = Counter()](GameObject& root) {
            Scene& scene = root.scene();
            // Taken once and used twice, so "Item2" holds "BuyButton2".
            const std::string n = std::to_string((*count)++);
            root.name = "Item" + n;
            root.AddComponent<RectTransform>(RectDef{.sizeDelta = {300, 540}});
            root.AddComponent<Image>(ImageDef{.color = UiPalette::kControl,
                                              .look = ImageLook::Rounded,
                                              .cornerRadius = 32,
                                              .raycastTarget = false});
            CreateUiObject(scene, "Picture", &root.transform(),
                           RectDef::Place({0.5f, 1}, {0, -20}, {240, 270}))
                .AddComponent<Image>(ImageDef{.look = ImageLook::Picture, .raycastTarget = false});
            // Measured from the top of the 540 high entry, the picture ends at 290, this tag runs
            // from 305 to 385 and the button from 395 to 515. A taller tag soon meets the button.
            GameObject& tag = CreateUiObject(scene, "PriceTag", &root.transform(),
                                             RectDef::Place({0.5f, 1}, {0, -305}, {260, 80}));
            AddLabel(scene, "PriceLabel", &tag.transform(),
                     RectDef::Place({0.5f, 0.5f}, {45, 0}, {170, 80}),
                     {.fontSize = 56, .alignment = TextAnchor::MiddleLeft, .bold = true});
            AddCoinIcon(scene, &tag.transform(), RectDef::Place({0.5f, 0.5f}, {-85, 0}, {60, 60}));
            // Sized so that "PURCHASED" keeps a margin inside the button.
            Button& buy = AddLabelledButton(scene, &root.transform(), "BuyButton" + n,
                                            RectDef::Place({0.5f, 0}, {0, 25}, {270, 120}), "Buy",
                                            {.fontSize = 31, .cornerRadius = 32});
            // The state tints colour a white picture, so a bought entry reads "PURCHASED" on a
            // quiet lilac button instead of a dimmed accent.
            buy.GetComponent<Image>()->color = UiColor::White();
            buy.colors = {.normal = UiPalette::kAccent,
                          .highlighted = UiPalette::kAccent * UiColor{0.96f, 0.96f, 0.96f, 1},
                          .pressed = UiPalette::kAccent * UiColor{0.78f, 0.78f, 0.78f, 1},
                          .disabled = UiPalette::kTextDim};
          }};
}

// One owned skin. The button sits on the root, so the root's image stays a raycast target while
// the backing and the picture on top of it opt out. The backing is inset by 10, which leaves a rim
// of the root's colour visible around it.
Prefab AvatarTemplate() {
  return {.name = "Avatar", .build = [count = Counter()](GameObject& root) {
            Scene& scene = root.scene();
            root.name = "Avatar" + std::to_string((*count)++);
            root.AddComponent<RectTransform>(RectDef{.sizeDelta = {190, 190}});
            root.AddComponent<Image>(ImageDef{
                .color = UiPalette::kControl, .look = ImageLook::Rounded, .cornerRadius = 36});
            CreateUiObject(scene, "Backing", &root.transform(), RectDef::Fill(10))
                .AddComponent<Image>(ImageDef{.color = UiPalette::kTrack,
                                              .look = ImageLook::Rounded,
                                              .cornerRadius = 28,
                                              .raycastTarget = false});
            CreateUiObject(scene, "Picture", &root.transform(), RectDef::Fill(22))
                .AddComponent<Image>(ImageDef{.look = ImageLook::Picture, .raycastTarget = false});
            root.AddComponent<Button>();
          }};
}

// A clip for the low-balance hint: it pops in, shakes and goes again.
AnimClipPtr NoCoinsClip() {
  // Joins two clips into one: the flash gives the length and the first tracks, and the shake's
  // tracks are added 0.2 seconds later, so a shake key at 0.3 plays at 0.5. The length stays the
  // flash's, so a longer shake has to end within it.
  AnimationClipDef def;
  const AnimClipPtr flash = FlashIn(1.0f);
  const AnimClipPtr shake = Tweens::Shake(26, 0.5f);
  def.name = "NoCoins";
  def.length = flash->length();
  def.tracks = flash->tracks();
  // Each track is a copy, so moving its keys leaves the shake clip itself as it was.
  for (AnimationTrack track : shake->tracks()) {
    for (Keyframe& key : track.keys) key.time += 0.2f;
    def.tracks.push_back(std::move(track));
  }
  return MakeClip(std::move(def));
}

// Set by OpenShopScreenOnItsShop, used up by the next shop screen.
bool openOnShop = false;

}  // namespace

// The flag lives outside any scene because the shop scene does not exist yet when a button calls
// this. It stays set until a shop screen is built, and calling twice does the same as once.
void OpenShopScreenOnItsShop() {
  openOnShop = true;
}

void BuildShopScreen(Scene& scene) {
  GameObject& hud = AddScreenStage(scene, "ShopScreen", 18);
  Transform* h = &hud.transform();

  // ---- The balance, above both panels ----
  const WalletPill purse = AddWalletPill(scene, h, RectDef::Place({1, 1}, {-40, -30}, {400, 120}));
  GameObject& pill = purse.pill;
  Animator& moreCoins = AddTriggeredTween(pill, "MoreCoins", Tweens::Pop(1.15f, 0.45f));
  // AddLabel with the name first returns the label's object, which the animation needs; with the
  // parent first, as for the offer's title below, it returns the Text.
  GameObject& plus =
      AddLabel(scene, "PlusFifty", h, RectDef::Place({1, 1}, {-140, -160}, {200, 80}),
               {.text = "+50", .fontSize = 60, .color = UiPalette::kAccent, .bold = true});
  Animator& fifty = AddTriggeredTween(plus, "Coins", FlashIn(1.0f));
  ParticleSystem& burst =
      AddCoinBurst(scene, &pill.transform(), RectDef::Place({0, 0.5f}, {62, 0}, {10, 10}));

  // The shop gets this same manager further down, so purchases and the balance in the corner work
  // on one wallet.
  CoinsManager& wallet = purse.wallet;

  GameObject& loaderObject = scene.CreateObject("LevelLoader");
  LevelLoader& loader = AddLevelLoader(scene, loaderObject, hud);
  Button& map =
      AddLabelledButton(scene, h, "MapButton", RectDef::Place({0, 1}, {40, -30}, {260, 120}), "Map",
                        {.accent = false, .fontSize = 56, .cornerRadius = 40});
  map.onClick.AddListener([&loader] { loader.LoadSceneSelevtLV(); });

  // ---- The profile panel, shown first ----
  GameObject& profilePanel = Panel(scene, "ProfilePanel", h, "Profile");
  Transform* pp = &profilePanel.transform();
  GameObject& frame = CreateUiObject(scene, "CurrentAvatarFrame", pp,
                                     RectDef::Place({0, 1}, {70, -150}, {540, 540}));
  frame.AddComponent<Image>(ImageDef{.color = UiPalette::kControl,
                                     .look = ImageLook::Rounded,
                                     .cornerRadius = 48,
                                     .outlineWidth = 6,
                                     .outlineColor = UiPalette::kAccent,
                                     .raycastTarget = false});
  Image& current =
      CreateUiObject(scene, "CurrentAvatar", &frame.transform(), RectDef::Fill(50))
          .AddComponent<Image>(ImageDef{.look = ImageLook::Picture, .raycastTarget = false});
  GameObject& wearing =
      AddLabel(scene, "WornSkin", pp, RectDef::Place({0, 0}, {70, 40}, {540, 110}),
               {.fontSize = 60, .bold = true});
  // The caption watches the very image that the profile is given as its CurrentAvatar, so the name
  // and the large picture tell of the same skin.
  auto& caption = wearing.AddComponent<WornSkinCaption>();
  caption.avatar = current;
  caption.caption = wearing.GetComponent<Text>();
  AddLabel(scene, "SkinsHeader", pp, RectDef::Place({1, 1}, {-60, -140}, {1080, 70}),
           {.text = "Your skins: tap one to wear it",
            .fontSize = 46,
            .color = UiPalette::kTextDim,
            .alignment = TextAnchor::MiddleLeft});
  // Five cells of 190 and four gaps of 20 make 1030, or 1070 with 20 of padding at both sides,
  // which fits the 1080 wide view; a sixth column would not.
  GameObject& avatars = ScrollingGrid(
      scene, pp, RectDef::Place({1, 1}, {-60, -220}, {1080, 470}), false,
      {.cellSize = {190, 190}, .spacing = {20, 20}, .padding = {20, 15}, .columns = 5});
  Button& openShop =
      AddLabelledButton(scene, pp, "OpenShopButton", RectDef::Place({1, 0}, {-60, 40}, {480, 130}),
                        "Shop", {.fontSize = 60, .cornerRadius = 40});

  // ---- The shop panel ----
  GameObject& shopPanel = Panel(scene, "ShopPanel", h, "Shop");
  Transform* sp = &shopPanel.transform();
  // The view's height of 580 is one 540 high cell with 20 above and below, a single row.
  GameObject& items = ScrollingGrid(
      scene, sp, RectDef::Place({0.5f, 1}, {0, -130}, {1740, 580}), true,
      {.cellSize = {300, 540}, .spacing = {24, 0}, .padding = {20, 20}, .skipLeading = 1});
  // An empty first child that the grid passes over through skipLeading = 1. The two belong
  // together: without this object the grid would skip the first real item, so it has to be made
  // before the shop adds any.
  CreateUiObject(scene, "ListStart", &items.transform(), RectDef::Place({0, 1}, {0, 0}, {0, 0}));
  // Fits between the two bottom buttons: in the 1820 wide panel they end at 480 and begin at 1300,
  // and the hint runs from 530 to 1290.
  GameObject& noCoins = AddLabel(
      scene, "NoCoinsHint", sp, RectDef::Place({0.5f, 0}, {0, 60}, {760, 110}),
      {.text = "Not enough coins!", .fontSize = 60, .color = Palette::kBeamRedHot, .bold = true});
  Animator& noCoinsAnim = AddTriggeredTween(noCoins, "noCoins", NoCoinsClip());
  Button& closeShop =
      AddLabelledButton(scene, sp, "ProfileButton", RectDef::Place({0, 0}, {60, 40}, {420, 130}),
                        "Profile", {.accent = false, .fontSize = 56, .cornerRadius = 40});
  // The ad button for 50 coins; it shakes when no ad is ready.
  Button& freeCoins =
      AddLabelledButton(scene, sp, "FreeCoinsButton", RectDef::Place({1, 0}, {-60, 40}, {460, 130}),
                        "+50 for an ad", {.accent = false, .fontSize = 50, .cornerRadius = 40});
  Animator& freeCoinsShake =
      AddTriggeredTween(freeCoins.gameObject(), "zitter", Tweens::Shake(24, 0.5f));
  shopPanel.SetActive(false);

  // ---- A skin just bought: wear it now? ----
  GameObject& offer = CreateUiObject(scene, "WearOffer", sp, RectDef::Fill());
  offer.AddComponent<Image>(ImageDef{.color = UiColor::Hex(0x0B0920, 0.7f)});
  GameObject& offerBox = AddPanel(scene, &offer.transform(), "WearPanel",
                                  RectDef::Place({0.5f, 0.5f}, {0, 0}, {980, 560}));
  Transform* ob = &offerBox.transform();
  Text& offerTitle =
      AddLabel(scene, ob, "WearTitle", RectDef::Place({0.5f, 1}, {0, -40}, {900, 90}),
               {.fontSize = 64, .bold = true});
  Image& offerPicture =
      CreateUiObject(scene, "WearPicture", ob, RectDef::Place({0.5f, 1}, {0, -140}, {200, 200}))
          .AddComponent<Image>(ImageDef{.look = ImageLook::Picture, .raycastTarget = false});
  Button& wear =
      AddLabelledButton(scene, ob, "WearButton", RectDef::Place({0.5f, 0}, {-210, 50}, {380, 130}),
                        "Wear it", {.fontSize = 54, .cornerRadius = 40});
  Button& notNow =
      AddLabelledButton(scene, ob, "NotNowButton", RectDef::Place({0.5f, 0}, {210, 50}, {380, 130}),
                        "Not now", {.accent = false, .fontSize = 54, .cornerRadius = 40});
  // The focus starts on wearing the skin, and Escape answers "Not now".
  AddMenuKeys(offer, &wear, &notNow);
  offer.SetActive(false);
  // Shared by two listeners, one writing it on a purchase and one reading it on "Wear it"; both
  // run after this function has returned, so a plain local would be gone.
  auto offered = std::make_shared<std::string>();  // the bought skin's picture
  notNow.onClick.AddListener([&offer] { offer.SetActive(false); });

  // The shop is built before the profile, which reads the shop's ownership when it starts.
  GameObject& shopObject = CreateUiObject(scene, "Shop", h);
  Shop& shop = shopObject.AddComponent<Shop>();
  shop.gameServices = &TheGameServices();
  // Re-reports the saved progress when the shop opens, and after an ad's coins.
  shopObject.AddComponent<AchievementsManager>().gameServices = &TheGameServices();
  // onSkinBought's index is looked up in the catalogue below, so this list has to keep the
  // catalogue's order.
  shop.ShopItemsList = CatalogueShopItems();
  shop.NoCoinsAnim = noCoinsAnim;
  shop.coinsManager = wallet;
  shop.ItemTemplate = ItemTemplate();
  shop.ShopScrollView = items;
  shop.ShopPanel = shopPanel;
  shop.ProfilePanel = profilePanel;
  shop.coinParticles = burst;
  shop._50CoinsAnimator = fifty;
  shop._myCoinsAnimator = moreCoins;
  openShop.onClick.AddListener([s = Ref<Shop>(shop)] {
    if (s) s->OpenShop();
  });
  closeShop.onClick.AddListener([s = Ref<Shop>(shop)] {
    if (s) s->CloseShop();
  });

  // An index outside 0 to kSkinCount - 1 is dropped before the catalogue is read, and no offer
  // appears. The picture's name is kept for the wear button, which is not told the index.
  shop.onSkinBought.AddListener([&offer, &offerTitle, &offerPicture, offered](int item) {
    if (item < 0 || item >= kSkinCount) return;
    *offered = SkinPictureName(item);
    offerTitle.text = std::string(SkinAt(item).name) + " is yours!";
    offerPicture.picture = *offered;
    offer.SetActive(true);
  });
  // Wearing it shows it on the profile, as a tap on its avatar there would.
  wear.onClick.AddListener([&offer, s = Ref<Shop>(shop), offered] {
    // Hidden on its own first: left active inside the shop panel, the offer would show again the
    // next time that panel opened.
    offer.SetActive(false);
    if (s) s->CloseShop();
    // The profile is made further down, so it is looked up at the moment of the press. If there is
    // none, the offer and the shop still close.
    Profile* profile = Profile::Instance.Get();
    if (!profile) return;
    // The profile's list holds owned skins, so its positions differ from the catalogue's: with
    // only skins 0 and 4 owned, skin 4 would be entry 1. The picture's name is what both sides
    // share. With no match the worn skin stays.
    for (size_t k = 0; k < profile->AvatarsList.size(); ++k)
      if (profile->AvatarsList[k].Image == *offered) profile->SelectAvatar(static_cast<int>(k));
  });

  GameObject& profileObject = CreateUiObject(scene, "Profile", h);
  Profile& profile = profileObject.AddComponent<Profile>();
  profile.AvatarUITemplate = AvatarTemplate();
  profile.AvatarsScrollView = avatars;
  profile.ActiveAvatarColor = UiPalette::kAccent;
  profile.DefaultAvatarColor = UiPalette::kControl;
  profile.CurrentAvatar = current;

  // Reads the flag and clears it in one step, so the request serves this screen alone and the next
  // one opens on the profile again. Both panels are switched, as they lie in the same place.
  if (std::exchange(openOnShop, false)) {
    shopPanel.SetActive(true);
    profilePanel.SetActive(false);
  }
  // The age question comes before the first ad, over both panels.
  YearsChecker& gate = AddAgeGate(scene, h);
  BindAdButton(scene, AdScreen::Shop, freeCoins, &freeCoinsShake, gate);
  // On the profile the focus starts on the Shop button and Escape presses Map.
  AddMenuKeys(hud, &openShop, &map);
  // In the shop the way back is the profile; the entries take the focus first.
  AddMenuKeys(shopPanel, nullptr, &closeShop);
  // The overlay came with the loader, before the panels and the age question, so without this move
  // they would be drawn over it.
  if (Transform* overlay = hud.transform().Find("Transition")) overlay->SetAsLastSibling();
}

}  // namespace sky

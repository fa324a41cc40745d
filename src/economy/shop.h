#pragma once
// Shop: sells the skins of the catalogue for coins. It shares its scene with the profile panel
// (profile.h): the profile panel shows by default, OpenShop swaps to the shop panel.
//
// Building copies the entry template once per item into the scrolling list. An entry has three
// children: 0 the picture, 1 a holder whose child 0 is the price label, 2 the buy button whose
// child 0 is its label. The list's content keeps one leading child, so item i is child i + 1;
// fixed children placed after the entries stay after them.
//
// Ownership lives in the items' IsPurchased flags while the shop is live and in the "Skin"+i
// keys for good. The flags are loaded once, when the shop is built, so a skin unlocked elsewhere
// shows as bought the next time a shop is built.
//
// The shop survives scene changes only when it is a top-level object; the shop scene places it
// under its canvas, so it ends with that scene.

#include <string>
#include <vector>

#include "economy/shop_item.h"
#include "engine/object.h"
#include "engine/ui/ui_types.h"

namespace sky {

class Animator;
class Button;
class CoinsManager;
class GameServices;
class ParticleSystem;

class Shop : public Behaviour {
 public:
  // The one live shop; null when no shop scene is open.
  static Ref<Shop> Instance;

  std::vector<ShopItem> ShopItemsList;
  Ref<Animator> NoCoinsAnim;  // trigger "noCoins": the balance is too low
  Ref<CoinsManager> coinsManager;
  Prefab ItemTemplate;
  Ref<GameObject> g;               // the entry created last
  Ref<GameObject> ShopScrollView;  // the content of the scrolling item list
  Ref<GameObject> ShopPanel;
  Ref<GameObject> ProfilePanel;
  Ref<Button> buyBtn;  // the buy button last worked on
  Ref<ParticleSystem> coinParticles;
  Ref<Animator> _50CoinsAnimator;  // trigger "Coins" on the "+50" text
  Ref<Animator> _myCoinsAnimator;  // trigger "MoreCoins" on the balance display

  // Hears each skin as it is paid for, by its item index (the screen offers to wear it).
  UiEvent<int> onSkinBought;

  // The account the all-skins achievement (configured as "AchievementAllSkins") goes to; null:
  // nobody is signed in.
  GameServices* gameServices = nullptr;

  // Every item, bought or not, counts toward this: the all-skins mark needs all of them.
  static constexpr int kAllSkins = 19;
  static constexpr const char* kPurchasedLabel = "PURCHASED";
  static constexpr const char* kNoCoinsLine = "You don't have enough coins!!";

  void OpenShop();
  void CloseShop();
  // The buy action of entry `itemIndex`.
  void OnShopItemBtnClicked(int itemIndex);
  // The payout effect of an ad reward: particles and the two coin animations. The caller pays.
  void GetCoins();
  void SaveSkins();
  void LoadSkins();
  void CheckIfAllSkinsUnlocked();
  void DisableBuyButton();

  // The entry of item `itemIndex` in the list, or null before the list is built.
  GameObject* Entry(int itemIndex) const;

  void Awake() override;
  void Start() override;

 private:
  Button* BuyButtonOf(int itemIndex) const;
};

}  // namespace sky

/*
 * Builds the list of skins, sells from it and carries ownership between the item flags and the
 * stored keys. Start creates the entries, raises flags from the store and tests for a full set; a
 * click then pays through the wallet, marks the item, extends the profile panel and saves. buyBtn
 * is shared working state: DisableBuyButton acts on whatever it refers to, so it has to be set
 * just before each call.
 */
#include "economy/shop.h"

#include <algorithm>

#include "core/game_config.h"
#include "core/game_services.h"
#include "core/pref_keys.h"
#include "economy/coins_manager.h"
#include "economy/profile.h"
#include "economy/shop_button_extension.h"
#include "engine/anim/anim.h"
#include "engine/anim/particles.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {

Ref<Shop> Shop::Instance;

namespace {
constexpr int kPictureChild = 0;
constexpr int kPriceChild = 1;
constexpr int kBuyButtonChild = 2;

Transform* ChildOf(Transform& parent, int index) {
  return index >= 0 && index < parent.childCount() ? &parent.GetChild(index) : nullptr;
}
}  // namespace

void Shop::Awake() {
  // A second shop removes itself and returns early, so it neither replaces Instance nor is kept
  // across scenes.
  if (Instance && Instance.Get() != this) {
    scene().Destroy(gameObject());
    return;
  }
  Instance = this;
  // Only a top-level object can outlive its scene.
  if (!transform().parent()) scene().DontDestroyOnLoad(gameObject());
}

void Shop::Start() {
  if (!ShopScrollView) return ReportMissingReference(*this, "Shop", "ShopScrollView");
  Transform& content = ShopScrollView->transform();
  for (int i = 0; i < static_cast<int>(ShopItemsList.size()); ++i) {
    const ShopItem& item = ShopItemsList[static_cast<size_t>(i)];
    GameObject& entry = scene().Instantiate(ItemTemplate, {}, 0, &content);
    g = entry;
    // Directly after the leading child and the entries made so far, before any trailing children.
    entry.transform().SetSiblingIndex(i + 1);
    if (Transform* picture = ChildOf(entry.transform(), kPictureChild))
      if (Image* image = picture->gameObject().GetComponent<Image>()) image->picture = item.Image;
    if (Transform* holder = ChildOf(entry.transform(), kPriceChild))
      if (Transform* label = ChildOf(*holder, 0))
        if (Text* price = label->gameObject().GetComponent<Text>())
          price->text = std::to_string(item.Price);
    Transform* button = ChildOf(entry.transform(), kBuyButtonChild);
    buyBtn = button ? button->gameObject().GetComponent<Button>() : nullptr;
    // Without a button the entry still shows its picture and price but gets no click callback.
    if (!buyBtn) {
      ReportMissingReference(*this, "Shop", "ItemTemplate buy button");
      continue;
    }
    // Covers flags already set in the list, such as the default skin's; those held in the store
    // follow in LoadSkins.
    if (item.IsPurchased) DisableBuyButton();
    ShopButtonExtension::AddEventLIstener<int>(*buyBtn, i,
                                               [this](int index) { OnShopItemBtnClicked(index); });
  }
  // Has to follow the loop, because it looks up the buy buttons of entries that the loop creates.
  // The full-set test in turn needs the flags raised here.
  LoadSkins();
  CheckIfAllSkinsUnlocked();
}

GameObject* Shop::Entry(int itemIndex) const {
  if (!ShopScrollView || itemIndex < 0 || itemIndex >= static_cast<int>(ShopItemsList.size()))
    return nullptr;
  Transform* entry = ChildOf(ShopScrollView->transform(), itemIndex + 1);
  return entry ? &entry->gameObject() : nullptr;
}

// Returns null when the entry, its third child or the Button component is absent; DisableBuyButton
// accepts that and does nothing.
Button* Shop::BuyButtonOf(int itemIndex) const {
  GameObject* entry = Entry(itemIndex);
  Transform* button = entry ? ChildOf(entry->transform(), kBuyButtonChild) : nullptr;
  return button ? button->gameObject().GetComponent<Button>() : nullptr;
}

void Shop::DisableBuyButton() {
  if (!buyBtn) return;
  buyBtn->interactable = false;
  if (Transform* label = ChildOf(buyBtn->transform(), 0))
    if (Text* text = label->gameObject().GetComponent<Text>()) text->text = kPurchasedLabel;
}

// Only raises flags: a key that is not set leaves the item's flag as the list gave it.
void Shop::LoadSkins() {
  // The default skin's entry (index 0) is owned through the list alone; its key is not read.
  for (int i = 1; i < static_cast<int>(ShopItemsList.size()); ++i) {
    if (!prefkeys::kSkin.IsSet(scene().prefs(), i)) continue;
    ShopItemsList[static_cast<size_t>(i)].IsPurchased = true;
    buyBtn = BuyButtonOf(i);
    DisableBuyButton();
  }
}

void Shop::OnShopItemBtnClicked(int itemIndex) {
  if (itemIndex < 0 || itemIndex >= static_cast<int>(ShopItemsList.size())) return;
  ShopItem& item = ShopItemsList[static_cast<size_t>(itemIndex)];
  // A skin is paid for once, whoever calls: the entry's button is already disabled.
  if (item.IsPurchased) return;
  if (!coinsManager) return ReportMissingReference(*this, "Shop", "coinsManager");
  // UseCoins does not test the balance, so this check is what keeps a purchase from taking it
  // below zero.
  if (!coinsManager->HasEnoughCoins(item.Price)) {
    if (NoCoinsAnim) NoCoinsAnim->SetTrigger("noCoins");
    Log::Info(kNoCoinsLine);
    return;
  }
  coinsManager->UseCoins(item.Price);
  item.IsPurchased = true;
  buyBtn = BuyButtonOf(itemIndex);
  DisableBuyButton();
  // Stores the reduced balance now instead of on the wallet's next frame, so that both the payment
  // and the ownership key are in the store when SyncSoon is called.
  coinsManager->UpdateAllCoinsTextUI();
  // The new avatar is added but not selected; the skin in use stays until the player picks
  // another.
  if (Profile::Instance) Profile::Instance->AddAvatar(item.Image);
  SaveSkins();
  scene().prefs().SyncSoon();  // a purchase survives a power cut
  onSkinBought.Invoke(itemIndex);
}

// Writes a 1 for each owned item and leaves the other keys alone, so repeated calls are harmless
// and cannot take a skin away.
void Shop::SaveSkins() {
  for (int i = 0; i < static_cast<int>(ShopItemsList.size()); ++i)
    if (ShopItemsList[static_cast<size_t>(i)].IsPurchased)
      prefkeys::kSkin.Set(scene().prefs(), i, 1);
  CheckIfAllSkinsUnlocked();
}

void Shop::CheckIfAllSkinsUnlocked() {
  const auto owned = std::count_if(ShopItemsList.begin(), ShopItemsList.end(),
                                   [](const ShopItem& item) { return item.IsPurchased; });
  // The count must match exactly: with 18 of 19 owned nothing is marked.
  if (owned != kAllSkins) return;
  // The mark is stored before the sign-in test, so it does not depend on an account. Since
  // building, buying and closing all repeat this check, a set completed while signed out is
  // reported on a later pass once the player is signed in.
  prefkeys::kAllSkinsBought.Set(scene().prefs(), 1);
  GameServices& services = gameServices ? *gameServices : StandInGameServices();
  if (services.IsSignedIn())
    services.ReportProgress(TheGameConfig().Id("AchievementAllSkins"), 100.0);
}

void Shop::OpenShop() {
  if (ShopPanel) ShopPanel->SetActive(true);
  if (ProfilePanel) ProfilePanel->SetActive(false);
}

void Shop::CloseShop() {
  SaveSkins();
  if (ShopPanel) ShopPanel->SetActive(false);
  if (ProfilePanel) ProfilePanel->SetActive(true);
}

void Shop::GetCoins() {
  if (coinParticles) coinParticles->Play();
  if (_50CoinsAnimator) _50CoinsAnimator->SetTrigger("Coins");
  if (_myCoinsAnimator) _myCoinsAnimator->SetTrigger("MoreCoins");
}

}  // namespace sky

/*
 * Turns the shop's owned items into a row of clickable avatars and a pick into a stored selection
 * key. Awake reads the stored choice, Start fills the row and selects that choice again, and later
 * picks arrive through SelectAvatar. The picture name is the link between an avatar, its shop item
 * and its catalogue index.
 */
#include "economy/profile.h"

#include <array>

#include "economy/shop.h"
#include "economy/shop_button_extension.h"
#include "economy/skin_catalogue.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {

Ref<Profile> Profile::Instance;

namespace {
// The order in which a pick is matched against the shop's items and in which the old choice is
// cleared, as catalogue indices: White, Blue, Anti, Red, Happy, Depri, GG, Flame, Cheese,
// Flasche, BB, Energy, BF, RF, GF, Vogel, Chicken, Spiegelei, EggBlue.
constexpr std::array<int, kSkinCount> kSelectionOrder = {0, 1, 2,  18, 7,  8,  3,  9,  17, 4,
                                                         5, 6, 10, 11, 12, 15, 16, 13, 14};
constexpr int kFlame = 9;
constexpr int kAvatarPictureChild = 1;

const std::vector<ShopItem>* ShopItems() {
  return Shop::Instance ? &Shop::Instance->ShopItemsList : nullptr;
}
}  // namespace

void Profile::Awake() {
  if (Instance && Instance.Get() != this)
    scene().Destroy(gameObject());
  else
    Instance = this;
  // Must be read before Start: filling the row selects avatar 0, which rewrites the selection
  // keys, so from then on the earlier choice survives only in this field.
  skinIndex = GetSkinIndex();
}

void Profile::Start() {
  GetAvailableAvatars();
  newSelectedIndex = 0;
  previousSelectedIndex = 0;
  SelectAvatar(GetCurrentSavedSkin());
}

int Profile::GetSkinIndex() const {
  return CurrentSkinNumber(scene().prefs());
}

// Relies on the IsPurchased flags that the shop raises from the store in its own Start. If the
// panel started first, bought skins would be missing from the row.
void Profile::GetAvailableAvatars() {
  if (const std::vector<ShopItem>* items = ShopItems())
    for (const ShopItem& item : *items)
      if (item.IsPurchased) AddAvatar(item.Image);
  SelectAvatar(newSelectedIndex);
}

// Goes from skin number to shop item to picture to row position, because skins not owned leave
// gaps. With White, Blue and GG owned, number 4 is item 3, whose avatar stands at position 2.
int Profile::GetCurrentSavedSkin() const {
  const std::vector<ShopItem>* items = ShopItems();
  if (!items || skinIndex < 1 || skinIndex > static_cast<int>(items->size())) return 0;
  const std::string& picture = (*items)[static_cast<size_t>(skinIndex - 1)].Image;
  for (size_t k = 0; k < AvatarsList.size(); ++k)
    if (AvatarsList[k].Image == picture) return static_cast<int>(k);
  return 0;
}

GameObject* Profile::Entry(int position) const {
  if (!AvatarsScrollView || position < 0 || position >= AvatarsScrollView->transform().childCount())
    return nullptr;
  return &AvatarsScrollView->transform().GetChild(position).gameObject();
}

// The list and the scroll view grow together at the end, so one position names the same avatar in
// both; Entry and the click callback depend on that.
void Profile::AddAvatar(const std::string& img) {
  if (!AvatarsScrollView) return ReportMissingReference(*this, "Profile", "AvatarsScrollView");
  AvatarsList.push_back({.Image = img});
  const int position = static_cast<int>(AvatarsList.size()) - 1;
  GameObject& entry = scene().Instantiate(AvatarUITemplate, {}, 0, &AvatarsScrollView->transform());
  entry.transform().SetAsLastSibling();
  g = entry;
  if (entry.transform().childCount() > kAvatarPictureChild)
    if (Image* picture =
            entry.transform().GetChild(kAvatarPictureChild).gameObject().GetComponent<Image>())
      picture->picture = img;
  if (Button* button = entry.GetComponent<Button>())
    ShopButtonExtension::AddEventLIstener<int>(*button, position,
                                               [this](int p) { OnAvatarClick(p); });
}

void Profile::SelectAvatar(int AvatarIndex) {
  if (AvatarIndex < 0 || AvatarIndex >= static_cast<int>(AvatarsList.size())) return;
  previousSelectedIndex = newSelectedIndex;
  newSelectedIndex = AvatarIndex;
  // The old tint is cleared before the new one is set, so picking the current avatar again leaves
  // it highlighted.
  if (GameObject* old = Entry(previousSelectedIndex))
    if (Image* tint = old->GetComponent<Image>()) tint->color = DefaultAvatarColor;
  if (GameObject* selected = Entry(newSelectedIndex))
    if (Image* tint = selected->GetComponent<Image>()) tint->color = ActiveAvatarColor;
  if (!CurrentAvatar) return ReportMissingReference(*this, "Profile", "CurrentAvatar");
  CurrentAvatar->picture = AvatarsList[static_cast<size_t>(newSelectedIndex)].Image;
  ChangeSkinPrefs();
}

// Finds the skin by comparing pictures. The old keys are cleared only after a match, so a picture
// no item has leaves the stored choice as it was.
void Profile::ChangeSkinPrefs() {
  const std::vector<ShopItem>* items = ShopItems();
  if (!items || !CurrentAvatar) return;
  for (int index : kSelectionOrder) {
    if (index >= static_cast<int>(items->size())) continue;
    if ((*items)[static_cast<size_t>(index)].Image != CurrentAvatar->picture) continue;
    DeleteOldSkins();
    scene().prefs().SetInt(SkinAt(index).selectionKey, 1);
    if (index == kFlame) Log::Debug("Flame");
    return;
  }
}

void Profile::DeleteOldSkins() {
  for (int index : kSelectionOrder) scene().prefs().SetInt(SkinAt(index).selectionKey, 0);
}

}  // namespace sky

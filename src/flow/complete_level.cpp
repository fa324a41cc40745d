/*
 * Settles the offer on the level-complete screen and pays out into the preference store. Awake
 * decides between a skin and doubled coins from the per-level visit flag and fills in the times;
 * Start then shows the drawn skin and credits the completion reward, so it relies on Awake having
 * set random_num. UnlockSkin and GetCoins pay later, and both close coinsAvaibale, which a routine
 * reopens after the cooldown. Labels, animators and objects are optional: an unset reference just
 * skips its step.
 */
#include "flow/complete_level.h"

#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "economy/skin_catalogue.h"
#include "engine/anim/anim.h"
#include "engine/anim/particles.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/display_time.h"

namespace sky {
namespace {
void Show(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}
void Fire(const Ref<Animator>& animator, std::string_view trigger) {
  if (animator) animator->SetTrigger(trigger);
}
void ShowTime(float seconds, const Ref<Text>& minutes, const Ref<Text>& rest) {
  const TimeText t = FormatTime(seconds);
  if (minutes && t.hasMinutes) minutes->text = t.minutes;
  if (rest) rest->text = t.seconds;
}
// The stored balance and the lifetime total both grow by `amount`.
void Credit(PreferenceStore& store, int amount) {
  prefkeys::kCoins.Set(store, prefkeys::kCoins.Get(store) + amount);
  prefkeys::kTotalCoins.Set(store, prefkeys::kTotalCoins.Get(store) + amount);
  store.SyncSoon();  // earned coins survive a power cut
}
}  // namespace

void Complete_Level::Awake() {
  if (achievements) achievements->LookForLVAchievement(scene());
  CheckForFirstTimeInLvComplete();
  SetTimes();
}

void Complete_Level::CheckForFirstTimeInLvComplete() {
  PreferenceStore& store = scene().prefs();
  const int b = prefkeys::kLastLevel.Get(store);
  // Outside the flag's range the offer objects stay as authored and no skin is drawn.
  if (b < 0 || b > prefkeys::kFirstTimeInComplete.last) return;
  const int visited = prefkeys::kFirstTimeInComplete.Get(store, b);
  if (visited == 0) {
    // Stored before the draw, so the first visit is spent even if the player leaves without taking
    // the offer.
    prefkeys::kFirstTimeInComplete.Set(store, b, 1);
    GetRandomSkin();
    if (skinReadyToUnlock) {
      Show(x2Coins, false);
      if (Price) Price->gameObject().SetActive(true);
      Show(strich, true);
    }
  } else if (visited == 1) {
    skinReadyToUnlock = false;
    Show(specialOfferTxt, true);
    Show(lockImg, false);
    Show(SkinImg, false);
    Show(x2Coins, true);
    if (Price) Price->gameObject().SetActive(false);
    Show(strich, false);
  }
}

void Complete_Level::GetRandomSkin() {
  std::vector<int> notOwned;
  for (int n = 0; n < kSkinCount; ++n)
    if (!prefkeys::kSkin.IsSet(scene().prefs(), n)) notOwned.push_back(n);
  if (!notOwned.empty()) {
    // The draw picks a position in notOwned, not a catalogue index: with only skins 3 and 7
    // unowned it picks 0 or 1, and random_num becomes 3 or 7.
    random_num =
        notOwned[static_cast<size_t>(scene().random().Range(0, static_cast<int>(notOwned.size())))];
    skinReadyToUnlock = true;
    return;
  }
  Show(allSkinsUnlocked, true);
  Show(lockImg, false);
  Show(SkinImg, false);
  skinReadyToUnlock = false;
  Fire(priceAnimator, "PreisFade");
  Fire(strichAnimator, "Strichfade");
  Show(supportUs, true);
  Show(x2Coins, false);
}

void Complete_Level::SetTimes() {
  const PreferenceStore& store = scene().prefs();
  ShowTime(prefkeys::kLastTime.Get(store), timeMin, timeSek);
  // Bests are stored under the level number, one less than the last level's value: 5 there reads
  // the best of level 4.
  ShowTime(prefkeys::kHighscore.Get(store, prefkeys::kLastLevel.Get(store) - 1), bestMin, bestSek);
}

void Complete_Level::Start() {
  PreferenceStore& store = scene().prefs();
  lastLevelIndex = prefkeys::kLastLevel.Get(store);
  // ItemList is authored apart from the catalogue, so a drawn index may lie past its end; the
  // picture and price then stay as they were.
  if (random_num >= 0 && random_num < static_cast<int>(ItemList.size())) {
    const newItem& item = ItemList[static_cast<size_t>(random_num)];
    if (newSkin) newSkin->picture = item.newSprite;
    if (Price) Price->text = std::to_string(item.cost);
  }
  Credit(store, kCompletionReward);
}

void Complete_Level::UnlockSkin() {
  coinsAvaibale = false;
  StartRoutine(WaitAvaibaleCoins());
  Fire(lockAnimator, "Unlock");
  Fire(priceAnimator, "PreisFade");
  Fire(strichAnimator, "Strichfade");
  prefkeys::kSkin.Set(scene().prefs(), random_num, 1);
  Fire(textAnimator, "skinPurchased");
  Fire(skinAnimator, "SkinUnlocked");
  StartRoutine(WaitBeforeSupportUs());
  skinReadyToUnlock = false;
  Log::Info(kUnlockLine);
}

void Complete_Level::GetCoins() {
  // A second call inside the cooldown is dropped, not queued.
  if (!coinsAvaibale) return;
  coinsAvaibale = false;
  StartRoutine(WaitAvaibaleCoins());
  Credit(scene().prefs(), kBonus);
  if (coinParticleEffect) coinParticleEffect->Play();
  Fire(_100CoinsAnimator, "Unlock");
  // reward starts at 50, the amount Start credited, so the first bonus shows "Reward:100".
  reward += kBonus;
  if (RewardsTxt) RewardsTxt->text = "Reward:" + std::to_string(reward);
  Fire(rewardAnimator, "Unlock");
  Show(supportUs, true);
  Show(x2Coins, false);
  StartRoutine(WaitBefore50());
  if (achievements) achievements->SetAchievements(scene());
}

Routine Complete_Level::WaitAvaibaleCoins() {
  co_await WaitSeconds(kCooldown);
  coinsAvaibale = true;
}

Routine Complete_Level::WaitBefore50() {
  co_await WaitSeconds(kBefore50);
  if (_100CoinsTxt) _100CoinsTxt->text = "+50";
}

Routine Complete_Level::WaitBeforeSupportUs() {
  co_await WaitSeconds(kBeforeSupportUs);
  Show(supportUs, true);
  // Chained, so "+50" appears about three seconds after UnlockSkin, against one after GetCoins.
  StartRoutine(WaitBefore50());
}

}  // namespace sky

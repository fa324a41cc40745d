/*
 * Keeps one rewarded ad prepared and pays its reward to the screens present when it is earned.
 * Start prepares the first ad; a button press reaches RequestRewardedAd, which shows it if loaded.
 * Its opening event already prepares the successor, so rewardedAd is no longer the ad on screen
 * when the reward and close events arrive. A failed load sets loadFailed_ and starts a timed
 * retry, which the next preparation cancels.
 */
#include "services/ad_mod_manager.h"

#include <utility>

#include "core/pref_keys.h"
#include "economy/coins_manager.h"
#include "economy/shop.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "services/ad_panel.h"
#include "services/ad_reward_targets.h"
#include "services/years_checker.h"

namespace sky {

Ref<AdMod_Manager> AdMod_Manager::Instance;

// The first manager keeps the role, and a later one destroys its own object. Only a root object is
// kept across scene loads here; one with a parent shares that parent's lifetime.
void AdMod_Manager::Awake() {
  if (Instance && Instance.Get() != this) {
    scene().Destroy(gameObject());
    return;
  }
  Instance = this;
  if (!transform().parent()) scene().DontDestroyOnLoad(gameObject());
}

void AdMod_Manager::Start() {
  if (RewardedAdService* service = Service()) service->Initialize([] {});
  BereiteNeueAdVor();
}

// Clears the handle only if it is its own, so a duplicate removed by Awake leaves the live manager
// registered.
void AdMod_Manager::OnDestroy() {
  if (Instance.Get() == this) Instance = Ref<AdMod_Manager>();
}

RewardedAdService* AdMod_Manager::Service() {
  RewardedAdService* service = FindRewardedAdService(scene());
  // std::exchange sets the flag on the first miss, so later misses return null without logging
  // again.
  if (!service && !std::exchange(reportedNoService_, true))
    Log::Error("Ads: no rewarded-ad service is bound; ad buttons will find no ad");
  return service;
}

void AdMod_Manager::BereiteNeueAdVor() {
  RewardedAdService* service = Service();
  if (!service) return;
  // A pending retry is dropped first, or it would linger beside the load started here.
  if (retry_) StopRoutine(std::exchange(retry_, 0));
  loadFailed_ = false;
  rewardedAd = service->CreateAd(adUnitId);
  RewardedAd& ad = *rewardedAd;
  // The handlers hold the manager weakly: an ad outliving its manager (a test's scene going
  // away) reaches nobody.
  const Ref<AdMod_Manager> self(*this);
  ad.OnAdLoaded.Subscribe([self] {
    if (self) self->HandleRewardedAdLoaded();
  });
  // `which` is only compared, never dereferenced; capturing the shared pointer instead would make
  // the ad own itself through its handler.
  ad.OnAdFailedToLoad.Subscribe([self, which = &ad](const AdError& e) {
    // Only the ad being prepared now decides whether to try again.
    if (self && self->rewardedAd.get() == which) self->HandleRewardedAdFailedToLoad(e);
  });
  ad.OnAdOpening.Subscribe([self] {
    if (self) self->HandleRewardedAdOpening();
  });
  ad.OnAdFailedToShow.Subscribe([self](const AdError& e) {
    if (self) self->HandleRewardedAdFailedToShow(e);
  });
  ad.OnUserEarnedReward.Subscribe([self](const AdReward& r) {
    if (self) self->HandleUserEarnedReward(r);
  });
  ad.OnAdClosed.Subscribe([self] {
    if (self) self->HandleRewardedAdClosed();
  });
  // Loading comes last, so every handler is in place whenever the outcome arrives.
  ad.LoadAd(AdRequest{});
}

void AdMod_Manager::RequestRewardedAd() {
  Log::Info("Requested....");
  PreferenceStore& prefs = scene().prefs();
  YearsChecker* gate = scene().FindObjectOfType<YearsChecker>();
  const int over13 = prefkeys::kOver13.Get(prefs);
  if (over13 == YearsChecker::kOver13) {
    if (rewardedAd && rewardedAd->IsLoaded()) {
      // Muted before showing; the reward, close and failed-to-show handlers each restore the
      // volume.
      AudioListener::SetVolume(0);
      rewardedAd->Show();
      return;
    }
    if (Animator* shake = AdButtonAnimator.Get()) shake->SetTrigger("zitter");
    // A failed load is not left to stand: this request starts a new one.
    if (loadFailed_ || !rewardedAd) BereiteNeueAdVor();
    return;
  }
  if (!gate) {
    ReportMissingOnce(*this, "YearsChecker", "AdMod_Manager: this screen has no age gate");
    return;
  }
  // Every stored value other than the two known answers, including no answer yet, opens the
  // question.
  if (over13 == YearsChecker::kUnder13)
    gate->OpenErklärung();
  else
    gate->OpenAsk();
}

void AdMod_Manager::HandleRewardedAdLoaded() {}

void AdMod_Manager::HandleRewardedAdFailedToLoad(const AdError& error) {
  // The cast cuts off fractions in the log only: 2.5 is logged as 2, but the wait is still 2.5
  // seconds.
  Log::Info("Ads: the rewarded ad failed to load (" + error.message + "); trying again in " +
            std::to_string(static_cast<int>(retrySeconds)) + " s");
  loadFailed_ = true;
  if (retry_) StopRoutine(retry_);
  // The routine holds the failed ad itself, so its address cannot be reused and the later
  // comparison stays reliable.
  retry_ = StartRoutine(RetryAfterDelay(rewardedAd));
}

Routine AdMod_Manager::RetryAfterDelay(std::shared_ptr<RewardedAd> failed) {
  co_await WaitRealSeconds(retrySeconds);
  // Zeroed before preparing, because BereiteNeueAdVor would otherwise stop the routine it is being
  // called from.
  retry_ = 0;
  // A request during the wait may already have replaced the ad; then nothing is left to retry.
  if (loadFailed_ && rewardedAd == failed) BereiteNeueAdVor();
}

void AdMod_Manager::HandleRewardedAdOpening() {
  BereiteNeueAdVor();
}

void AdMod_Manager::HandleRewardedAdFailedToShow(const AdError&) {
  // Nothing plays, so the sound the show muted comes back.
  AudioListener::SetVolume(1);
}

void AdMod_Manager::HandleRewardedAdClosed() {
  // A closed ad gives the sound back whether it paid or not.
  AudioListener::SetVolume(1);
}

void AdMod_Manager::HandleUserEarnedReward(const AdReward&) {
  AudioListener::SetVolume(1);
  Log::Info("Got reward");
  Scene& s = scene();
  PreferenceStore& prefs = s.prefs();
  if (Shop* shop = Shop::Instance.Get(); shop && shop->isLive()) {
    shop->GetCoins();
    CoinsManager* wallet = shop->coinsManager.Get();
    if (!wallet) wallet = s.FindObjectOfType<CoinsManager>();
    if (wallet)
      wallet->Coins += kShopReward;
    else
      prefkeys::kCoins.Set(prefs, prefkeys::kCoins.Get(prefs) + kShopReward);
    // The total must be stored before the check below, which reads it from the preferences. With
    // 100 last uploaded and a total of 130, the payout makes it 180 and a signed-in player is sent
    // 80 steps.
    prefkeys::kTotalCoins.Set(prefs, prefkeys::kTotalCoins.Get(prefs) + kShopReward);
    if (CoinAchievementsCheck* check = s.FindObjectOfType<CoinAchievementsCheck>())
      check->SetAchievements();
  }
  if (LevelCompleteAdOffer* complete = s.FindObjectOfType<LevelCompleteAdOffer>()) {
    if (complete->skinOfferReady())
      complete->UnlockSkin();
    else
      complete->GetCoins();
  }
  if (AdPanel* panel = s.FindObjectOfType<AdPanel>()) {
    Log::Info("Komisch");
    panel->AfterAd();
  }
}

}  // namespace sky

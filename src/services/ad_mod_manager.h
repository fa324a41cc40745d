#pragma once
// AdMod_Manager: the run's one rewarded-ad manager. It keeps one rewarded ad loading or loaded
// at all times, shows it when a screen's ad button asks (once the player has said they are over
// 13), and pays the reward to whichever screens are present when the service reports it earned:
// the shop (50 coins into the scene's wallet), the level-complete screen (its skin or coin
// offer) and the map's ad panel (the locked level opens).
//
// The sound is muted while an ad plays and comes back when the ad pays, closes or cannot show.
// A load that fails is tried again after a short delay, and at once by the next request, so one
// bad moment of the network never leaves the ad buttons shaking for the rest of the run.

#include <memory>
#include <string>

#include "core/rewarded_ads.h"
#include "engine/object.h"

namespace sky {

class Animator;

class AdMod_Manager : public Behaviour {
 public:
  static Ref<AdMod_Manager> Instance;

  static constexpr int kShopReward = 50;
  static constexpr float kDefaultRetrySeconds = 5;

  std::shared_ptr<RewardedAd> rewardedAd;     // the ad loading or loaded now
  Ref<Animator> AdButtonAnimator;             // the current screen's ad button; "zitter" shakes it
  std::string adUnitId;                       // "RewardedAdUnitId" of the configuration
  float retrySeconds = kDefaultRetrySeconds;  // real seconds before a failed load is tried again

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void RequestRewardedAd();
  // Prepares a new ad: a fresh ad object for adUnitId, the six handlers, and a load.
  void BereiteNeueAdVor();

  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const AdError& error);
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward(const AdReward& reward);

  // True while the current ad's load has failed and no new one has started.
  bool loadFailed() const { return loadFailed_; }

 private:
  RewardedAdService* Service();
  Routine RetryAfterDelay(std::shared_ptr<RewardedAd> failed);

  bool loadFailed_ = false;
  RoutineId retry_ = 0;
  bool reportedNoService_ = false;
};

}  // namespace sky

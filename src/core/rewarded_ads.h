#pragma once
// The rewarded-video ad service as the game sees it: one ad object per ad unit, loaded in the
// background and shown full screen, with six events. A platform binding (the test-mode service
// in platform/test_ads.h, or a network client) implements it on a component of a long-lived
// object, and the game finds it as the scene's one live RewardedAdService.
//
// Events are raised on the main thread between frames, never inside the call that caused them,
// so code written here runs unchanged on a client whose callbacks come from its own thread once
// the binding hands them over.

#include <memory>
#include <string>

#include "core/ad_event.h"

namespace sky {

class Scene;

// Why a load or a show failed. `code` is the service's own number; `message` its words.
struct AdError {
  int code = 0;
  std::string message;
};

// What the service says the user earned. The game pays fixed amounts and does not read it.
struct AdReward {
  std::string type;
  double amount = 0;
};

// A load request: no targeting and no extras.
struct AdRequest {};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;

  // Starts loading in the background; the result arrives as OnAdLoaded or OnAdFailedToLoad.
  virtual void LoadAd(const AdRequest& request) = 0;
  // True when the ad can be shown now.
  virtual bool IsLoaded() const = 0;
  // Shows the ad full screen: OnAdOpening when it starts (or OnAdFailedToShow), then
  // OnUserEarnedReward once if the user earned it, and OnAdClosed when it goes.
  virtual void Show() = 0;
  virtual const std::string& adUnitId() const = 0;

  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<const AdError&> OnAdFailedToShow;
  AdEvent<const AdReward&> OnUserEarnedReward;
  AdEvent<> OnAdClosed;
};

class RewardedAdService {
 public:
  virtual ~RewardedAdService() = default;

  // Called once before the first load; `done` runs when the service is ready.
  virtual void Initialize(std::function<void()> done) = 0;
  // A new, unloaded ad for `adUnitId`. The service keeps an ad that is showing alive until it
  // has closed, so its events arrive even when the caller has dropped it.
  virtual std::shared_ptr<RewardedAd> CreateAd(const std::string& adUnitId) = 0;
};

// The scene's rewarded-ad service (long-lived objects included), or null when none is bound.
RewardedAdService* FindRewardedAdService(const Scene& scene);

}  // namespace sky

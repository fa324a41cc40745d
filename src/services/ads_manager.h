#pragma once
// AdsManager: the video ad of a screen with a wallet. A video watched to the end adds 50 coins
// to the wallet (the lifetime total stays as it is) and plays the shop's payout effect when the
// shop is open.

#include <string>

#include "services/video_ad_manager.h"

namespace sky {

class CoinsManager;

class AdsManager : public VideoAdManager {
 public:
  static constexpr int kReward = 50;

  Ref<CoinsManager> coinsManager;  // the scene's wallet

  // The screen's video button; `p` is the placement.
  void ShowAds(const std::string& p);
  void OnAdFinished(const std::string& placementId, ShowResult result) override;
};

}  // namespace sky

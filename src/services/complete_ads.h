#pragma once
// CompleteAds: the video ad of the level-complete screen. A video watched to the end pays the
// screen's offer: the skin when one is armed, else the doubled coins.

#include <string>

#include "services/video_ad_manager.h"

namespace sky {

class CompleteAds : public VideoAdManager {
 public:
  static constexpr const char* kFinishLine = "Ad finshed!!!!!!!!!!!!!!!!!!!";

  void ShowCompleteAds(const std::string& p);
  void OnAdFinished(const std::string& placementId, ShowResult result) override;
};

}  // namespace sky

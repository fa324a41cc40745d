#pragma once
// UnlockAds: the video ad of the level-select map. A video watched to the end opens the locked
// level of the map's ad panel; a skipped or failed one leaves it locked.

#include <string>

#include "services/video_ad_manager.h"

namespace sky {

class UnlockAds : public VideoAdManager {
 public:
  void ShowUnlockAds(const std::string& p);
  void OnAdFinished(const std::string& placementId, ShowResult result) override;
};

}  // namespace sky

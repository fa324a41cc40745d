/*
 * Sends the show request through the base class's age gate and, after a finished video, tells the
 * scene's ad panel to go on.
 */
#include "services/unlock_ads.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "services/ad_panel.h"

namespace sky {

void UnlockAds::ShowUnlockAds(const std::string& p) {
  ShowThroughAgeGate(p);
}

void UnlockAds::OnAdFinished(const std::string&, ShowResult result) {
  if (result != ShowResult::Finished) return;
  AdPanel* panel = scene().FindObjectOfType<AdPanel>();
  if (!panel) return;
  Log::Info("Komisch");
  panel->AfterAd();
}

}  // namespace sky

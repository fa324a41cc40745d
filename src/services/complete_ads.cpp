/*
 * Requests a video through the inherited age gate and settles the level-complete offer from its
 * result.
 */
#include "services/complete_ads.h"

#include <string>

#include "engine/log.h"
#include "engine/scene.h"
#include "services/ad_reward_targets.h"

namespace sky {

void CompleteAds::ShowCompleteAds(const std::string& p) {
  Log::Info("Button works");
  Log::Info(std::to_string(static_cast<int>(ShowThroughAgeGate(p))));
}

void CompleteAds::OnAdFinished(const std::string&, ShowResult result) {
  Log::Info(kFinishLine);
  if (result != ShowResult::Finished) return;
  // Looked up only when the video ends, so the choice between skin and coins follows the offer's
  // state at that moment.
  LevelCompleteAdOffer* screen = scene().FindObjectOfType<LevelCompleteAdOffer>();
  if (!screen) return;
  if (screen->skinOfferReady())
    screen->UnlockSkin();
  else
    screen->GetCoins();
}

}  // namespace sky

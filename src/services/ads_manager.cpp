/*
 * Sends the button's request through the inherited age gate and pays out when the result comes
 * back.
 */
#include "services/ads_manager.h"

#include "core/pref_keys.h"
#include "economy/coins_manager.h"
#include "economy/shop.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace sky {

void AdsManager::ShowAds(const std::string& p) {
  Log::Info(std::to_string(prefkeys::kOver13.Get(scene().prefs())));
  ShowThroughAgeGate(p);
}

void AdsManager::OnAdFinished(const std::string&, ShowResult result) {
  if (result != ShowResult::Finished) return;
  // Skipped and failed videos have already returned; without a wallet no coins are added, yet an
  // open shop still gets its call.
  if (CoinsManager* wallet = coinsManager.Get()) wallet->Coins += kReward;
  Log::Info("HI");
  if (Shop* shop = Shop::Instance.Get(); shop && shop->isLive()) shop->GetCoins();
}

}  // namespace sky

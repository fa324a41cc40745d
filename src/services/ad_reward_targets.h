#pragma once
// What an ad payout reaches on the screens above this folder. The payouts look these up as the
// scene's live components of their kind when the reward arrives, so a screen that has gone by
// then is simply not found.

namespace sky {

// The level-complete screen's offer: the skin when one is armed, else the doubled coins.
class LevelCompleteAdOffer {
 public:
  virtual ~LevelCompleteAdOffer() = default;
  virtual bool skinOfferReady() const = 0;
  virtual void UnlockSkin() = 0;
  virtual void GetCoins() = 0;
};

// The coin achievements' check, re-run after coins were earned in the shop (the achievements
// subsystem implements it on a component of the scene).
class CoinAchievementsCheck {
 public:
  virtual ~CoinAchievementsCheck() = default;
  virtual void SetAchievements() = 0;
};

}  // namespace sky

#pragma once
// Complete_Level: the level-complete screen. It shows the run's time and the level's best, pays
// the completion reward straight into the stored balance on every visit, and arms one offer for
// an ad watched to the end: on the first visit after a level a random skin the player does not
// own (its price shown struck through), on later visits doubled coins. UnlockSkin and GetCoins
// pay the offer; the ad services call them.
//
// The rewards are written to the store directly, so this scene carries no coin wallet: a
// wallet's in-memory balance would overwrite them on its next frame.

#include <string>
#include <vector>

#include "engine/object.h"
#include "services/ad_reward_targets.h"

namespace sky {

class Animator;
class Image;
class ParticleSystem;
class Text;

// One skin of the offer list, in catalogue order.
struct newItem {
  std::string newSprite;    // the picture shown in the offer
  int cost = 0;             // the shop price, shown crossed out
  bool isUnlocked = false;  // authored; the screen does not read it
};

// The seam for the screen's achievement steps (the level-count check when the screen opens and
// the re-report after a coin bonus); the achievements subsystem implements it.
class CompleteScreenAchievements {
 public:
  virtual ~CompleteScreenAchievements() = default;
  virtual void LookForLVAchievement(Scene& scene) = 0;
  virtual void SetAchievements(Scene& scene) = 0;
};

class Complete_Level : public Behaviour, public LevelCompleteAdOffer {
 public:
  std::vector<std::string> Skins;  // authored; not read
  Ref<Image> newSkin;
  Ref<Text> Price;  // its object is shown or hidden as a whole
  Ref<Text> RewardsTxt;
  Ref<Text> _100CoinsTxt;
  Ref<Animator> lockAnimator;
  Ref<Animator> textAnimator;
  Ref<Animator> skinAnimator;
  Ref<Animator> priceAnimator;
  Ref<Animator> strichAnimator;
  Ref<Animator> _100CoinsAnimator;
  Ref<Animator> rewardAnimator;
  Ref<Animator> coinAnimator;  // authored; not read
  Ref<ParticleSystem> coinParticleEffect;
  std::vector<newItem> ItemList;
  int lastLevelIndex = 0;
  int random_num = 0;  // catalogue index of the offered skin
  Ref<GameObject> allSkinsUnlocked;
  Ref<GameObject> lockImg;
  Ref<GameObject> SkinImg;
  Ref<GameObject> specialOfferTxt;
  Ref<GameObject> x2Coins;
  Ref<GameObject> strich;  // the strike-through over the price
  Ref<GameObject> supportUs;
  Ref<GameObject> coinIcon;  // authored; not read
  int reward = 50;           // coins credited on this visit so far
  bool skinReadyToUnlock = false;
  bool coinsAvaibale = true;  // false for one second after each payout
  Ref<Text> timeMin;
  Ref<Text> timeSek;
  Ref<Text> bestMin;
  Ref<Text> bestSek;

  // Not owned; null leaves the achievement steps out (no account subsystem bound).
  CompleteScreenAchievements* achievements = nullptr;

  static constexpr int kCompletionReward = 50;
  static constexpr int kBonus = 50;
  static constexpr float kCooldown = 1.f;
  static constexpr float kBefore50 = 1.f;
  static constexpr float kBeforeSupportUs = 2.f;
  static constexpr const char* kUnlockLine = "UnlockSkin------------";

  bool skinOfferReady() const override { return skinReadyToUnlock; }
  // Pays the skin offer: the drawn skin becomes owned, free of charge.
  void UnlockSkin() override;
  // Pays the doubled-coins bonus, at most once a second.
  void GetCoins() override;

  void Awake() override;
  void Start() override;

 private:
  void CheckForFirstTimeInLvComplete();
  void GetRandomSkin();
  void SetTimes();
  Routine WaitAvaibaleCoins();
  Routine WaitBefore50();
  Routine WaitBeforeSupportUs();
};

}  // namespace sky

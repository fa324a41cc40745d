#pragma once
// Leaderboard_Button: the actions of the leaderboards screen. Each level's button and the coins
// button open one board in the account's own view; the all-levels button first asks, while no
// all-levels time exists yet, whether to open the board anyway. Every action shakes the screen's
// sign-in hint first while nobody is signed in (the account then shows no view). The
// achievements button opens the account's view of every achievement the same way.

#include "engine/object.h"

namespace sky {

class Animator;
class GameServices;

class Leaderboard_Button : public Behaviour {
 public:
  // Shown when the all-levels board is asked for before all levels are done.
  Ref<GameObject> AllFragePanel;
  // The sign-in hint; trigger "zitter_" shakes it.
  Ref<Animator> PlayButtonAnimator;
  // The account whose views open; null means the stand-in nobody is signed in to.
  GameServices* gameServices = nullptr;

  static constexpr const char* kShakeTrigger = "zitter_";

  void FirstOpenLeaderboard();
  void SecondOpenLeaderboard();
  void ThirdOpenLeaderboard();
  void FourthOpenLeaderboard();
  void FithtOpenLeaderboard();
  void SixthOpenLeaderboard();
  void SeventhOpenLeaderboard();
  void EighthOpenLeaderboard();
  void NinethOpenLeaderboard();
  void TenthOpenLeaderboard();
  void EleventhOpenLeaderboard();
  void TwelveThOpenLeaderboard();
  void ThirteenThOpenLeaderboard();
  void FourteenthOpenLeaderboard();
  void FifteenThOpenLeaderboard();
  void CoinsOpenLeaderboard();
  void ALLOpenLeaderboard();
  void YesLeaderboard();
  void NoLeadeerboard();
  void OpenAchievements();
  // Shakes the sign-in hint while nobody is signed in; never stops the action that asks.
  void CheckForLogin();

  // The level actions in level order (1 to 15), for screens that make one button per level.
  using Action = void (Leaderboard_Button::*)();
  static const Action kLevelActions[15];

 private:
  GameServices& services() const;
  void Open(const char* configName);
};

}  // namespace sky

/*
 * Turns button presses into requests for the account's leaderboard and achievement views. The
 * level and coins actions go through Open, which checks the sign-in, looks up the board's id in
 * the game configuration by name and asks the account to show it. The all-levels action may stop
 * at a question panel instead, and the panel's yes and no actions then finish or drop the request.
 */
#include "services/leaderboard_button.h"

#include "core/game_config.h"
#include "core/game_services.h"
#include "core/pref_keys.h"
#include "engine/anim/anim.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"

namespace sky {

// The index is the level minus one: entry 0 opens LeaderboardLevel1 and entry 14 opens
// LeaderboardLevel15, so the entries must stay in level order.
const Leaderboard_Button::Action Leaderboard_Button::kLevelActions[15] = {
    &Leaderboard_Button::FirstOpenLeaderboard,      &Leaderboard_Button::SecondOpenLeaderboard,
    &Leaderboard_Button::ThirdOpenLeaderboard,      &Leaderboard_Button::FourthOpenLeaderboard,
    &Leaderboard_Button::FithtOpenLeaderboard,      &Leaderboard_Button::SixthOpenLeaderboard,
    &Leaderboard_Button::SeventhOpenLeaderboard,    &Leaderboard_Button::EighthOpenLeaderboard,
    &Leaderboard_Button::NinethOpenLeaderboard,     &Leaderboard_Button::TenthOpenLeaderboard,
    &Leaderboard_Button::EleventhOpenLeaderboard,   &Leaderboard_Button::TwelveThOpenLeaderboard,
    &Leaderboard_Button::ThirteenThOpenLeaderboard, &Leaderboard_Button::FourteenthOpenLeaderboard,
    &Leaderboard_Button::FifteenThOpenLeaderboard,
};

// Resolved at each call, so an account assigned later takes effect at the next press.
GameServices& Leaderboard_Button::services() const {
  return gameServices ? *gameServices : StandInGameServices();
}

void Leaderboard_Button::CheckForLogin() {
  if (services().IsSignedIn()) return;
  // The hint is optional: without an animator the action goes on with no shake.
  if (Animator* hint = PlayButtonAnimator.Get()) hint->SetTrigger(kShakeTrigger);
}

void Leaderboard_Button::Open(const char* configName) {
  // This gives back no result, so the request below is made whether or not somebody is signed in.
  CheckForLogin();
  services().ShowLeaderboardUI(TheGameConfig().Id(configName));
}

void Leaderboard_Button::FirstOpenLeaderboard() {
  Open("LeaderboardLevel1");
}
void Leaderboard_Button::SecondOpenLeaderboard() {
  Open("LeaderboardLevel2");
}
void Leaderboard_Button::ThirdOpenLeaderboard() {
  Open("LeaderboardLevel3");
}
void Leaderboard_Button::FourthOpenLeaderboard() {
  Open("LeaderboardLevel4");
}
void Leaderboard_Button::FithtOpenLeaderboard() {
  Open("LeaderboardLevel5");
}
void Leaderboard_Button::SixthOpenLeaderboard() {
  Open("LeaderboardLevel6");
}
void Leaderboard_Button::SeventhOpenLeaderboard() {
  Open("LeaderboardLevel7");
}
void Leaderboard_Button::EighthOpenLeaderboard() {
  Open("LeaderboardLevel8");
}
void Leaderboard_Button::NinethOpenLeaderboard() {
  Open("LeaderboardLevel9");
}
void Leaderboard_Button::TenthOpenLeaderboard() {
  Open("LeaderboardLevel10");
}
void Leaderboard_Button::EleventhOpenLeaderboard() {
  Open("LeaderboardLevel11");
}
void Leaderboard_Button::TwelveThOpenLeaderboard() {
  Open("LeaderboardLevel12");
}
void Leaderboard_Button::ThirteenThOpenLeaderboard() {
  Open("LeaderboardLevel13");
}
void Leaderboard_Button::FourteenthOpenLeaderboard() {
  Open("LeaderboardLevel14");
}
void Leaderboard_Button::FifteenThOpenLeaderboard() {
  Open("LeaderboardLevel15");
}
void Leaderboard_Button::CoinsOpenLeaderboard() {
  Open("LeaderboardCoins");
}

void Leaderboard_Button::ALLOpenLeaderboard() {
  CheckForLogin();
  // A stored 0 counts as no time yet; the board then waits for YesLeaderboard.
  if (prefkeys::kAllCompleteTime.Get(scene().prefs()) == 0) {
    if (GameObject* panel = AllFragePanel.Get()) panel->SetActive(true);
    return;
  }
  services().ShowLeaderboardUI(TheGameConfig().Id("LeaderboardAllLevels"));
}

// There is no sign-in check here because ALLOpenLeaderboard ran it before showing the panel.
void Leaderboard_Button::YesLeaderboard() {
  if (GameObject* panel = AllFragePanel.Get()) panel->SetActive(false);
  services().ShowLeaderboardUI(TheGameConfig().Id("LeaderboardAllLevels"));
}

void Leaderboard_Button::NoLeadeerboard() {
  if (GameObject* panel = AllFragePanel.Get()) panel->SetActive(false);
}

void Leaderboard_Button::OpenAchievements() {
  CheckForLogin();
  services().ShowAchievementsUI();
}

}  // namespace sky

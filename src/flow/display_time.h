#pragma once
// Display_Time: the level clock. It counts game time from the level's first frame (so it stops
// while paused), shows the running time and the level's best, and at the finish stores the run's
// time, the new best when it beats the old one, and posts a new best to the leaderboard.
// The counting runs whether or not the clock's labels are shown ("TimerON" hides their group).

#include <string>

#include "engine/object.h"

namespace sky {

class GameServices;
class Text;

// A time split for the two labels of a clock.
struct TimeText {
  bool hasMinutes = false;  // false: leave the minutes label as it is
  std::string minutes{};    // "1:" — the whole minutes and a colon, from one minute on
  std::string seconds{};    // "05.30" — the rest, at least two integer digits and two decimals
};

// Seconds as "00.00": two decimals rounded to the nearest hundredth (halves away from zero), at
// least two integer digits. 59.996 reads "60.00": the clock can show that just before a minute.
std::string FormatSeconds(float seconds);
// The clock's text for a time in seconds; used by the level clock and the level-complete screen.
TimeText FormatTime(float seconds);

class Display_Time : public Behaviour {
 public:
  // Level number of this scene (1 to 15), which must be the build index - 1.
  int WhichLIsIt = 0;
  float time = 0;       // seconds in the level so far
  float highscore = 0;  // the stored best at level start; 0 = none
  Ref<Text> timerText;
  Ref<Text> highscoreText;
  Ref<Text> timerMin;
  Ref<Text> bestMin;
  bool levelHasEnded = false;

  // The account new bests are posted to, while the sign-in manager's last sign-in worked; null
  // means the stand-in that nobody is signed in to. Every level's new best goes to the board
  // configured as "BestTimeLeaderboardId".
  GameServices* gameServices = nullptr;

  static constexpr const char* kNoBestText = "----";
  static constexpr const char* kPostFailedLine = "Unaple to post highsore";

  // Stops the clock and stores the times. Called once by the finish point. A run the level's
  // GameSpeed calls assisted stores its time as the last one and as the level's assisted best
  // when it beats that, marks the last time as assisted, and leaves the best and the
  // leaderboard alone.
  void SaveTime();

  void Start() override;
  void Update() override;

 private:
};

}  // namespace sky

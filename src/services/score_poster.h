#pragma once
// ScorePoster: uploads every locally stored result when its scene starts, so results earned while
// offline or signed out reach the boards later: each level's best time, the all-levels time and
// the coin balance. The posts are made without asking about sign-in; the account drops them while
// nobody is signed in. Its sign-in button starts a sign-in whose result is only logged.

#include <string>
#include <vector>

#include "engine/object.h"

namespace sky {

class GameServices;

class ScorePoster : public Behaviour {
 public:
  // The boards, in this order: 0 to 14 levels 1 to 15, 15 the all-levels board, 16 the coins
  // board. Made with 17 empty entries; the scene fills them.
  std::vector<std::string> leaderboardIds = std::vector<std::string>(17);
  // The account posted to; null means the stand-in nobody is signed in to.
  GameServices* gameServices = nullptr;

  void PostAllScores();
  void SignInToGooglePlayServices();
  void Start() override;
};

// The 17 configured board ids in the poster's order.
std::vector<std::string> ConfiguredScoreBoards();

}  // namespace sky

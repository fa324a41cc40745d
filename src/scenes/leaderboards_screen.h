#pragma once
// The leaderboards screen (build index 22): a button per level board, the all-levels board (which
// asks first while no all-levels time exists), the coins board and the achievements, the sign-in
// button with its hint, and Back to the title menu. Opening it re-reports the achievements and
// uploads every stored result, so the boards it opens are current.

namespace sky {

class Scene;
void BuildLeaderboardsScreen(Scene& scene);

}  // namespace sky

#pragma once
// The two title screens over the world's look. Scene 0, the start-up title (run by Fake_Menu):
// Play leads to the level-select map through the transition; Shop, Settings and Credits the same
// way; a sign-in button with its outcome shown beside it; Quit; and the erase-everything button
// behind a confirmation. Scene 21, the title menu (run by Menu): Play opens the map at once;
// sign-in and Quit.

namespace sky {

class Scene;
void BuildStartupTitle(Scene& scene);
void BuildTitleMenu(Scene& scene);

}  // namespace sky

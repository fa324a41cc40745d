#pragma once
// What the two title screens' components share. `Fake_Menu` runs the start-up screen (build index
// 0, the scene opened at launch) and leads on through the scene's loader, with its transition;
// `Menu` runs the title menu (build index 21, reached from the pause menu) and starts the game
// directly.
//
// Both make sure the first skin is owned ("Skin0" = 1) before their first frame, also right after
// the saved data was erased, so the shop always has the default skin. Their sign-in buttons start
// an interactive sign-in whose result is only logged and shown to the player; the long-lived
// sign-in manager's own flag is not touched.

#include "engine/object.h"

namespace sky {

class GameServices;
class PreferenceStore;
class Text;

// What both title screens share: the first skin, quitting and the sign-in button.
class TitleMenuBase : public Behaviour {
 public:
  // Not read by the game; kept as the screens author it.
  bool firstLaunch = false;
  // The account the sign-in button talks to; null means the stand-in nobody is signed in to.
  GameServices* gameServices = nullptr;
  // Where the sign-in button tells the player how it went; optional.
  Ref<Text> signInStatus;

  static constexpr const char* kSignedInLine = "Now connected to goolge play";
  static constexpr const char* kSigningInText = "Signing in...";
  static constexpr const char* kSignedInText = "Signed in: achievements and leaderboards are on";
  static constexpr const char* kNotSignedInText =
      "Not signed in: achievements and leaderboards are off";

  // Stores "Skin0" = 1: the skin at shop position 0 is always owned.
  static void OwnFirstSkin(PreferenceStore& prefs);

  void Start() override;
  void QuitGame();
  void SignInToGooglePlayServices();
};

}  // namespace sky

#pragma once
// SignInHint: the line under a screen's sign-in button that says whether a player is signed in
// and, if not, what signing in is for. It follows the account every frame, so an answer that
// arrives while the screen is open shows at once.

#include "engine/object.h"

namespace sky {

class GameServices;
class Text;

class SignInHint : public Behaviour {
 public:
  // The account followed; null means the stand-in nobody is signed in to.
  GameServices* gameServices = nullptr;
  Ref<Text> label;

  static constexpr const char* kSignedOutText = "Sign in to keep your scores and achievements";
  static constexpr const char* kSignedInPrefix = "Signed in as ";

  void Update() override;
};

}  // namespace sky

#pragma once
// GoogleManager_: the long-lived sign-in manager. Made once for the whole run, it signs the player
// in automatically before its first frame (the account may ask the player first) and remembers in
// isConnetedToGooglePlayServices whether its last sign-in worked; the level clock posts new best
// times only while that flag is set. A sign-in started from a menu button changes the account's
// state but not this flag. A second manager removes itself when it is created.

#include "engine/object.h"

namespace sky {

class GameServices;

class GoogleManager_ : public Behaviour {
 public:
  // The live manager; null before the first one is made.
  static Ref<GoogleManager_> Instance;

  bool isConnetedToGooglePlayServices = false;
  // The account signed in to; null means the stand-in nobody signs in to.
  GameServices* gameServices = nullptr;

  static constexpr const char* kSignedInLine = "Now connected to goolge play";

  // Whether the live manager's last sign-in worked (false without a manager).
  static bool Connected();

  // Authenticates, allowing the account to ask the player; the answer sets the flag.
  void SignInToGooglePlayServices();

  void Awake() override;
  void Start() override;
};

}  // namespace sky

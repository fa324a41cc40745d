/*
 * Holds the run's single sign-in manager and the outcome of its last attempt. Start triggers the
 * sign-in, the answer arrives in a callback, and other code reads the result through the static
 * Connected.
 */
#include "services/google_manager.h"

#include "core/game_services.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace sky {

Ref<GoogleManager_> GoogleManager_::Instance;

bool GoogleManager_::Connected() {
  const GoogleManager_* manager = Instance.Get();
  return manager && manager->isConnetedToGooglePlayServices;
}

void GoogleManager_::Awake() {
  // A second manager destroys its own object and returns before touching Instance, so the first
  // one's flag stays the one that Connected reads.
  if (Instance && Instance.Get() != this) {
    scene().Destroy(gameObject());
    return;
  }
  Instance = *this;
  if (!gameObject().transform().parent()) scene().DontDestroyOnLoad(gameObject());
}

void GoogleManager_::Start() {
  Instance = *this;
  SignInToGooglePlayServices();
}

void GoogleManager_::SignInToGooglePlayServices() {
  GameServices& services = gameServices ? *gameServices : StandInGameServices();
  // The answer comes later; the manager lives for the whole run, but the handle is checked all
  // the same.
  services.Authenticate(SignInMode::MayAlwaysPrompt,
                        [self = Ref<GoogleManager_>(*this)](SignInStatus status) {
                          GoogleManager_* manager = self.Get();
                          // Every status but Success clears the flag, so a failed repeat sign-in
                          // also undoes an earlier success.
                          const bool success = status == SignInStatus::Success;
                          if (success) Log::Info(kSignedInLine);
                          if (manager) manager->isConnetedToGooglePlayServices = success;
                        });
}

}  // namespace sky

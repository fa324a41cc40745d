/*
 * Start stores ownership of the first skin, and the sign-in button shows its progress and result
 * in one optional label.
 */
#include "flow/title_menu_base.h"

#include "core/game_services.h"
#include "core/pref_keys.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {

void TitleMenuBase::OwnFirstSkin(PreferenceStore& prefs) {
  prefkeys::kSkin.Set(prefs, 0, 1);
}

void TitleMenuBase::Start() {
  OwnFirstSkin(scene().prefs());
}

void TitleMenuBase::QuitGame() {
  scene().Quit();
}

void TitleMenuBase::SignInToGooglePlayServices() {
  GameServices& services = gameServices ? *gameServices : StandInGameServices();
  // Written before the request: if the answer came back within the call, writing it afterwards
  // would cover the result.
  if (Text* status = signInStatus.Get()) status->text = kSigningInText;
  // The answer may come later, after this screen is gone: only the weak reference is kept.
  services.Authenticate(SignInMode::MayAlwaysPrompt, [status = signInStatus](SignInStatus answer) {
    // Any answer other than success, whatever the reason, shows as not signed in.
    const bool signedIn = answer == SignInStatus::Success;
    if (signedIn) Log::Info(kSignedInLine);
    if (Text* label = status.Get()) label->text = signedIn ? kSignedInText : kNotSignedInText;
  });
}

}  // namespace sky

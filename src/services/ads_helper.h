#pragma once
// AdsHelper: sits on a screen's rewarded-ad button. It finds the run's ad manager, hands it the
// button's animator (shaken when no ad is ready) and asks it for the ad when the button is
// pressed.

#include "engine/object.h"

namespace sky {

class AdMod_Manager;
class Animator;

class AdsHelper : public Behaviour {
 public:
  Ref<Animator> AdButtonAnim;  // the button's animator, with the trigger "zitter"
  Ref<AdMod_Manager> adManagerScript;

  void Start() override;
  // The button: binds again (another screen may have bound the manager since), then requests
  // the rewarded ad. The age gate calls it too, right after a yes.
  void SearchAdsManagerAndRequest();

 private:
  void Bind();
};

}  // namespace sky

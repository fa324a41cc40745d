#include "player/magnettoturial.h"

#include <string>

#include "core/pref_keys.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace sky {

void Magnettoturial::OnTriggerEnter(Collider2D& other) {
  if (other.CompareTag("Player")) Show(true);
}

void Magnettoturial::OnTriggerExit(Collider2D& other) {
  if (other.CompareTag("Player")) Show(false);
}

void Magnettoturial::Show(bool on) {
  playanimation = on;
  if (GameObject* text = hintText.Get()) text->SetActive(on);
  if (Animator* animator = Magnetbutton.Get()) {
    // With "reduce flashing" the hint line alone points at the magnet: the button keeps still.
    animator->SetBool(kParameter, on && !prefkeys::kReduceFlashing.IsSet(scene().prefs()));
  } else {
    ReportMissingOnce(*this, "Magnetbutton",
                      "Magnettoturial on " + gameObject().name + ": Magnetbutton is not set");
  }
}

}  // namespace sky

#include "player/magnettoturial.h"

#include <string>

#include "engine/log.h"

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
    animator->SetBool(kParameter, on);
  } else {
    ReportMissingOnce(*this, "Magnetbutton",
                      "Magnettoturial on " + gameObject().name + ": Magnetbutton is not set");
  }
}

}  // namespace sky

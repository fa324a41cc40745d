/*
 * Ages each copy and hands it to the spawner's count once it stops falling.
 */
#include "mechanics/bug_counter.h"

#include <string>

#include "engine/scene.h"
#include "mechanics/box_spawner.h"

namespace sky {

void bug_Counter::Start() {
  rb = gameObject().GetComponent<Rigidbody2D>();
  isOriginal = gameObject().name == "Bug_Box";
}

void bug_Counter::Update() {
  if (isOriginal) return;
  if (!RequireRef(*this, rb, "bug_Counter", "rb")) return;
  // A copy that has not begun to fall has speed 0, already above -0.1, so the age test must hold
  // off the count.
  if (starttime >= counttime && rb->velocity().y > kRestingSpeed) {
    if (boxSpawner* spawner = scene().FindObjectOfType<boxSpawner>()) {
      ++spawner->bugCount;
      scene().Destroy(gameObject());
      return;
    }
    ReportMissingOnce(*this, "spawner",
                      "bug_Counter on '" + gameObject().name + "' finds no boxSpawner to count it");
  }
  // Reached without a spawner too, so such a copy still ages out.
  starttime += scene().time().deltaTime();
  if (starttime > kLifetime) scene().Destroy(gameObject());
}

}  // namespace sky

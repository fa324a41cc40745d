/*
 * Rotates by degreesPerSecond times deltaTime, keeping its speed at any frame rate.
 */
#include "presentation/spin.h"

#include "engine/scene.h"

namespace sky {

void Spin::Update() {
  transform().Rotate(degreesPerSecond * scene().time().deltaTime());
}

}  // namespace sky

/*
 * Looks the camera up at start, replacing any cam set earlier, and renders it each Update.
 */
#include "presentation/resolution_setter.h"

#include "engine/render/render.h"
#include "engine/scene.h"

namespace sky {

void ResolutionSetter::Start() {
  cam = scene().FindObjectOfType<Camera>();
}

void ResolutionSetter::Update() {
  if (Camera* c = cam.Get()) c->Render();
}

}  // namespace sky

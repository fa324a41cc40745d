#pragma once
// SnapCameraOnce: puts the camera on its target at the end of the first frame, then rests. For a
// scene that moves the character after the camera's own start has run (the map puts it back at
// its saved place), so the view does not glide over from the spawn point.

#include "engine/object.h"

namespace sky {

class CameraFollow;

class SnapCameraOnce : public Behaviour {
 public:
  Ref<CameraFollow> follow;
  void LateUpdate() override;
};

}  // namespace sky

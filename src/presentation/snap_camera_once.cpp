/*
 * Snaps the camera in its first LateUpdate, then disables itself.
 */
#include "presentation/snap_camera_once.h"

#include "presentation/camera_follow.h"

namespace sky {

void SnapCameraOnce::LateUpdate() {
  if (CameraFollow* f = follow.Get()) f->Snap();
  SetEnabled(false);
}

}  // namespace sky

#pragma once
// Parallax: a background layer that copies a share of the camera's sideways movement (and all of
// its height), so it seems to lie farther away the more it copies; a layer made of a sprite with
// a copy beside it on each side leapfrogs by one sprite width whenever the camera has run a whole
// width past it, so it never runs out. parallaxEffect 0 is fixed in the world, 1 fixed on the
// screen. A new anchor shows from the next frame on.
//
// It moves the layer after the camera has followed its target this frame (so a layer added after
// the camera never trails the view by a frame).

#include "engine/object.h"

namespace sky {

class Parallax : public Behaviour {
 public:
  float lenght = 0;    // the wrap distance: the width of the object's sprite, from its first frame
  float startPos = 0;  // the layer's anchor x: the object's x at its first frame, then leapfrogged
  Ref<GameObject> cam;
  float parallaxEffect = 0;  // share of the camera's x movement the layer copies

  void Start() override;
  void LateUpdate() override;
};

// The world width of the first drawable on `object` (0 when it has none): the sprite a scrolling
// layer wraps by.
float SpriteWidth(const GameObject& object);

}  // namespace sky

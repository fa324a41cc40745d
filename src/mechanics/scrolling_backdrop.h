#pragma once
// The night backdrop of a level (and of the level-select map) that moves with the view: far stars
// in the sky drift by slowly with clouds sailing across them, the hills go by faster and the near
// silhouettes faster still, all behind the play field. Each layer is one
// tile with a copy on either side, leapfrogged by its Parallax as the camera runs on, so a level
// of any length has a backdrop all along it; the clouds are a strip of four tiles that scrolls
// by itself (ScrollScript) on the stars' layer.
//
//   BuildScrollingBackdrop(scene, *rig.camera, {.viewHeight = 13, .viewWidth = 23.2f});
//
// Build it after the camera and its follow, so the layers move after the camera each frame.

#include <cstdint>

#include "engine/object.h"
#include "presentation/art/backgrounds.h"

namespace sky {

class Scene;

struct ScrollingBackdropDef {
  float viewHeight = 13;  // the camera's view, world units
  float viewWidth = 23.2f;
  Vec2 start{};              // where the camera opens the scene
  uint64_t seed = 1;         // places stars, clouds, hills and islands
  float cloudSpeed = -0.3f;  // units per second; negative drifts left
};

// Shares of the camera's sideways movement each layer copies (1: fixed on the screen).
inline constexpr float kStarsParallax = 0.92f;
inline constexpr float kHillsParallax = 0.75f;
inline constexpr float kSilhouettesParallax = 0.5f;

// The tile width for a view: wider than the view by enough that a tile and its two copies cover
// it wherever the layer's anchor lies between two leapfrogs.
float BackdropTileWidth(float viewWidth);

// The layers, each a BackdropLayer the camera keeps in a picture of its own (the sky with the
// stars, the clouds on their own). `camera` is the object the layers follow.
Backdrop BuildScrollingBackdrop(Scene& scene, GameObject& camera, const ScrollingBackdropDef& def);

}  // namespace sky

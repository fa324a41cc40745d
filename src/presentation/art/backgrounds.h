#pragma once
// The night-sky backdrop behind every level: a gradient sky, far stars (and the moon), slow
// clouds, mid hills and near silhouettes of floating islands. Each layer is drawn on its own
// object so a level can move it: a level's backdrop (mechanics/scrolling_backdrop.h) puts copies
// of each tile beside it and lets the parallax and scrolling components move the layers, while
// the screens keep this one still.
//
//   Backdrop back = BuildBackdrop(scene, {.width = 32, .viewHeight = 14});
//
// A layer is one tile `width` wide, centred on its object, and covers `viewHeight` (and more)
// around the object's y: the parallax layers copy the camera's y, so y 0 is the view's centre.
// Every layer's first drawable spans exactly the tile width, and nothing on the object reaches
// beyond it, so its bounds report the width a scrolling layer wraps by. The contours of hills
// and silhouettes meet themselves at the tile's edges, so copies side by side join without a
// seam. The same seed draws the same tile.

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/shapes.h"

namespace sky {

class Scene;

struct BackdropDef {
  float width = 32;       // one tile, world units
  float viewHeight = 14;  // the height the layers must cover around the object's y
  uint64_t seed = 1;      // places stars, clouds, hills and islands
  bool moon = true;       // a moon among the stars
};

// Each returns the layer's first drawable, the one spanning the tile width.
ShapeRenderer& AddSkyArt(GameObject& object, const BackdropDef& def = {});          // Background, 0
ShapeRenderer& AddStarsArt(GameObject& object, const BackdropDef& def = {});        // Far, 0
ShapeRenderer& AddCloudsArt(GameObject& object, const BackdropDef& def = {});       // Far, 10
ShapeRenderer& AddHillsArt(GameObject& object, const BackdropDef& def = {});        // Mid, 0
ShapeRenderer& AddSilhouettesArt(GameObject& object, const BackdropDef& def = {});  // Mid, 20

// Makes the brighter stars breathe; added by AddStarsArt to the stars' object.
class Twinkle : public Behaviour {
 public:
  void Update() override;

 private:
  friend ShapeRenderer& AddStarsArt(GameObject&, const BackdropDef&);
  struct Star {
    Ref<ShapeRenderer> shape;
    float alpha = 1, phase = 0, speed = 1;
  };
  std::vector<Star> stars_;
};

struct Backdrop {
  GameObject* sky = nullptr;
  GameObject* stars = nullptr;
  GameObject* clouds = nullptr;
  GameObject* hills = nullptr;
  GameObject* silhouettes = nullptr;
};

// Creates the five layer objects ("Sky", "Stars", "Clouds", "Hills", "Silhouettes") at `position`
// (under `parent` when given), each dressed by its Add*Art.
Backdrop BuildBackdrop(Scene& scene, const BackdropDef& def = {}, Vec2 position = {},
                       Transform* parent = nullptr);

}  // namespace sky

#include "mechanics/scrolling_backdrop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/drawable.h"
#include "engine/scene.h"
#include "mechanics/parallax.h"
#include "mechanics/scroll_script.h"

namespace sky {
namespace {

using ArtFn = ShapeRenderer& (*)(GameObject&, const BackdropDef&);

// The layer's tile on `layer` itself and copies of it as children at `offsets` tile widths.
void Tiles(Scene& scene, GameObject& layer, ArtFn art, const BackdropDef& def,
           std::initializer_list<int> offsets) {
  art(layer, def);
  for (int k : offsets) {
    GameObject& copy = scene.CreateObject(layer.name + " " + std::to_string(k), &layer.transform());
    copy.transform().SetLocalPosition(Vec3{def.width * static_cast<float>(k), 0, 0});
    art(copy, def);
  }
}

}  // namespace

float BackdropTileWidth(float viewWidth) {
  return std::max(32.f, std::ceil(viewWidth * 1.25f));
}

Backdrop BuildScrollingBackdrop(Scene& scene, GameObject& camera, const ScrollingBackdropDef& def) {
  const BackdropDef art{.width = BackdropTileWidth(def.viewWidth),
                        .viewHeight = def.viewHeight + 1,
                        .seed = def.seed};
  // Each layer opens where its anchor puts it on the camera's opening place, so no layer has to
  // leapfrog its way there.
  auto layer = [&](const char* name, float effect, Transform* parent = nullptr) -> GameObject& {
    GameObject& o = scene.CreateObject(name, parent);
    if (!parent) o.transform().SetPosition(Vec2{def.start.x * (1 - effect), def.start.y});
    o.AddComponent<BackdropLayer>().period = art.width;
    return o;
  };
  auto follow = [&](GameObject& o, float effect) {
    auto& p = o.AddComponent<Parallax>();
    p.cam = camera;
    p.parallaxEffect = effect;
  };
  Backdrop b;
  b.stars = &layer("Stars", kStarsParallax);
  Tiles(scene, *b.stars, AddStarsArt, art, {-1, 1});
  follow(*b.stars, kStarsParallax);
  // The sky's colours change only upward, so it may as well go by with the stars: one picture
  // for the two, the sky three tiles wide to cover the view wherever the stars' anchor lies.
  b.sky = &scene.CreateObject("Sky", &b.stars->transform());
  BackdropDef wide = art;
  wide.width = art.width * 3;
  AddSkyArt(*b.sky, wide);

  // The strip's offset runs from 0 up to a tile width, and the stars' anchor lies within a tile
  // of the view: tiles from two to the left to one to the right cover the view throughout.
  b.clouds = &layer("Clouds", kStarsParallax, &b.stars->transform());
  Tiles(scene, *b.clouds, AddCloudsArt, art, {-2, -1, 1});
  b.clouds->AddComponent<ScrollScript>().speed = def.cloudSpeed;

  b.hills = &layer("Hills", kHillsParallax);
  Tiles(scene, *b.hills, AddHillsArt, art, {-1, 1});
  follow(*b.hills, kHillsParallax);

  b.silhouettes = &layer("Silhouettes", kSilhouettesParallax);
  Tiles(scene, *b.silhouettes, AddSilhouettesArt, art, {-1, 1});
  follow(*b.silhouettes, kSilhouettesParallax);
  return b;
}

}  // namespace sky

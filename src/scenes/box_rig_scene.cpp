/*
 * Reads and checks the developer map, then builds the camera, the backdrop and the level from it.
 * A map that fails either check leaves just the error screen, as nothing else has been created by
 * then.
 */
#include "scenes/box_rig_scene.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/render/render.h"
#include "engine/tiled/level_classes.h"
#include "engine/tiled/tiled.h"
#include "presentation/art/backgrounds.h"
#include "presentation/screen_fit.h"
#include "scenes/game_levels.h"

namespace sky {

std::filesystem::path BoxRigMapPath() {
  return AssetsDir() / "dev" / "box_rig.tmj";
}

void BuildBoxRigScene(Scene& scene) {
  auto read = ReadTiledMapFile(BoxRigMapPath());
  if (auto* e = std::get_if<TiledError>(&read)) return BuildErrorScreen(scene, e->message);
  const TiledMap& map = std::get<TiledMap>(read);
  if (auto problem = GameLevelClasses().Validate(map)) return BuildErrorScreen(scene, *problem);

  const Vec2 centre = map.sizeInUnits * 0.5f;
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  // The whole map with a little sky above it; the floor's bottom at the view's edge.
  const float half = map.sizeInUnits.y * 0.5f + 0.5f;
  // Height and half-size are equal, so the view starts at y 0: a map 10 units high gives 5.5 and
  // shows 0 to 11.
  cam.transform().SetPosition(Vec3{centre.x, half, -10});
  cam.AddComponent<Camera>(CameraDef{.orthographicSize = half});
  cam.AddComponent<ControllingCameraAspectScript>();
  // Ten units spare on each side, and at least 40 in all: a 30-unit map gets 50, a 12-unit one 40.
  BuildBackdrop(scene,
                BackdropDef{.width = std::max(40.f, map.sizeInUnits.x + 20),
                            .viewHeight = map.sizeInUnits.y + 4},
                centre);
  const LevelBuild level = BuildLevel(scene, map, GameLevelClasses(), DressGround);
  // Linking comes after the objects are built, here with a default context.
  level.Link(LevelContext());
}

}  // namespace sky

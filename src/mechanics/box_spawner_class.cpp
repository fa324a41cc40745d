#include "core/layers.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "mechanics/box_spawner.h"
#include "mechanics/bug_counter.h"
#include "mechanics/mechanics_classes.h"
#include "presentation/art/pieces.h"

namespace sky {

namespace {

// A crate on the box layer that falls under plain gravity and counts itself once it lands.
void BuildBugBox(GameObject& box, Vec2 size) {
  box.layer = Layers::Box;
  box.AddComponent<Rigidbody2D>(BodyDef{});
  box.AddComponent<BoxCollider2D>(BoxColliderDef{.size = size, .friction = 0.6f});
  box.AddComponent<bug_Counter>();
  AddBoxArt(box, size);
}

Vec2 BugBoxSize(const TiledObject& o) {
  return o.size.x > 0 ? o.size : Vec2{1, 1};
}

}  // namespace

ClassSpec BugBoxClass() {
  return {"Bug_Box",
          {},
          [](LevelObject& o) { BuildBugBox(o.object(), BugBoxSize(o.source())); },
          ShapeRule::RectangleOrPoint};
}

ClassSpec BoxSpawnerClass() {
  return {"boxSpawner",
          {{"boxTemplate", TiledPropertyType::Object, 0, true, 0, 0, {"Bug_Box"}},
           {"sstartBoxPos", TiledPropertyType::Object},
           {"bugCount", TiledPropertyType::Int, 0, false, 0, 1e9}},
          [](LevelObject& o) {
            auto& spawner = o.object().AddComponent<boxSpawner>();
            GameObject* start = o.Object("sstartBoxPos");
            spawner.sstartBoxPos = start ? *start : o.object();
            spawner.bugCount = o.Int("bugCount");
            // The copies are made like the scene's own box, under another name: at each drop,
            // so they take its size whatever order the map builds the two in.
            if (GameObject* original = o.Object("boxTemplate")) {
              Ref<GameObject> from = *original;
              spawner.boxTemplate = {"Bug_Box(Clone)", [from](GameObject& copy) {
                                       const BoxCollider2D* c =
                                           from ? from->GetComponent<BoxCollider2D>() : nullptr;
                                       BuildBugBox(copy, c ? c->size() : Vec2{1, 1});
                                     }};
            }
          },
          ShapeRule::Anchor};
}

}  // namespace sky

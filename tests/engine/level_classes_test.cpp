// Level classes: validating maps against the registry, building them in two passes, linking them
// to what the scene builder made around the map, and the Tiled project file designers see.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/layers.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "engine/tiled/level_classes.h"

namespace sky {
namespace {

// Holds what the Mover build step read from the map, so that a test can compare it. Its speed
// starts at 0 while the registered field defaults to 2.5, so a 2.5 read back can only have come
// through the registry.
struct Marker : Behaviour {
  float speed = 0;
  bool on = false;
  Ref<GameObject> target;
};

// Two classes cover the cases below: Mover builds a component and must refer to a Spot, while Spot
// has a layer list and no build step, yet still becomes an object that can be referred to. Mover
// is registered first, which the project file test relies on when it indexes the classes.
LevelClassRegistry TestRegistry() {
  LevelClassRegistry r;
  // Ground carries no class, so its physics layer is set here; the masked ray in the build test
  // hits the floor through it.
  r.SetGroundLayer(Layers::Ground);
  // The target field is marked as required and limited to Spot. The Linker's partner field further
  // down leaves both out, so an object there may have no partner.
  r.Register({"Mover",
              {{"speed", TiledPropertyType::Float, 2.5f},
               {"on", TiledPropertyType::Bool, true},
               {"target", TiledPropertyType::Object, TiledObjectRef{}, true, 0, 0, {"Spot"}}},
              [](LevelObject& o) {
                auto& m = o.object().AddComponent<Marker>();
                m.speed = o.Float("speed");
                m.on = o.Bool("on");
                // Objects exist before build steps run, so this resolves even when the Spot stands
                // later in the map than the Mover.
                m.target = o.Object("target");
              }});
  r.Register({"Spot", {LayerMaskField("blockers", "Ground")}, {}});
  return r;
}

// Wraps two comma-separated lists of JSON objects in a map of 40 by 20 tiles of 32 pixels, 1280 by
// 640 in all. Tiled's y runs down and the world's runs up, so a pixel (px, py) lands at (px / 32,
// 20 - py / 32). The lists are spliced in as they are, which lets a caller close the layer and
// open another.
TiledMap Read(const std::string& objects, const std::string& ground = "") {
  const std::string json =
      R"({"type":"map","width":40,"height":20,"tilewidth":32,"tileheight":32,"layers":[
        {"type":"objectgroup","name":"Ground","objects":[)" +
      ground + R"(]},
        {"type":"objectgroup","name":"Objects","objects":[)" +
      objects + "]}]}";
  auto r = ReadTiledMap(json, "lvl.tmj");
  if (auto* e = std::get_if<TiledError>(&r)) ADD_FAILURE() << e->message;
  // When reading failed the variant holds the error, so this throws after the message is recorded
  // and the test ends there.
  return std::get<TiledMap>(r);
}

TEST(LevelClasses, RefusesWhatCannotBeBuiltNamingObjectAndProperty) {
  RegisterGameLayers();
  const LevelClassRegistry reg = TestRegistry();
  // Refers to id 2, the Spot below. Cases about another property include both, so that the
  // reference is sound and the fault under test is the one reported.
  const std::string ref = R"({"name":"target","type":"object","value":2})";
  const std::string spot = R"({"id":2,"type":"Spot","x":0,"y":0,"width":32,"height":32})";
  struct Case {
    std::string objects;
    std::string expected;  // empty: valid
  };
  // Whole messages are compared, so a change of wording shows up here. An int is refused for a
  // float field even though 3 would convert, and a layer list may hold stray spaces and empty
  // entries but no unknown name.
  const Case cases[] = {
      {R"({"id":1,"type":"Mover","x":0,"y":0,"properties":[)" + ref + "]}," + spot, ""},
      {R"({"id":1,"type":"Wizard","x":0,"y":0})", "lvl.tmj: object 1: unknown class 'Wizard'"},
      {R"({"id":1,"x":0,"y":0})",
       "lvl.tmj: object 1: has no class (every object outside the 'Ground' layer needs one)"},
      {R"({"id":1,"type":"Mover","x":0,"y":0})",
       "lvl.tmj: object 1: property 'target': required by class 'Mover' but missing"},
      {R"({"id":1,"type":"Mover","x":0,"y":0,"properties":[{"name":"target","type":"object","value":9}]})",
       "lvl.tmj: object 1: property 'target': refers to object 9, which is not in the map"},
      {R"({"id":1,"type":"Mover","x":0,"y":0,"properties":[)" + ref +
           R"(,{"name":"speed","type":"int","value":3}]},)" + spot,
       "lvl.tmj: object 1: property 'speed': expected float, got int"},
      {R"({"id":1,"type":"Mover","x":0,"y":0,"properties":[)" + ref +
           R"(,{"name":"sped","type":"float","value":3}]},)" + spot,
       "lvl.tmj: object 1: property 'sped': class 'Mover' has no such field"},
      {R"({"id":1,"type":"Mover","x":0,"y":0,"properties":[{"name":"target","type":"int","value":2}]},)" +
           spot,
       "lvl.tmj: object 1: property 'target': expected object, got int"},
      {R"({"id":2,"type":"Spot","x":0,"y":0,"properties":[{"name":"blockers","type":"string","value":" Ground ,Box,, "}]})",
       ""},
      {R"({"id":2,"type":"Spot","x":0,"y":0,"properties":[{"name":"blockers","type":"string","value":"Ground, Grond"}]})",
       "lvl.tmj: object 2: property 'blockers': unknown layer 'Grond' (the layers are Default, "
       "IgnoreRaycast, Ground, Player, Box, Laser, LaserSwitch, Enemy, Bullet, Trigger, UI, "
       "EmitterBeam)"},
  };
  for (const Case& c : cases) {
    const auto problem = reg.Validate(Read(c.objects));
    if (c.expected.empty()) {
      EXPECT_FALSE(problem) << *problem;
    } else {
      // Stops the test before an empty result is dereferenced on the next line.
      ASSERT_TRUE(problem) << c.expected;
      EXPECT_EQ(*problem, c.expected);
    }
  }
  // A designer's named spots: no class, a name, nothing built.
  const std::string markers = R"(]},{"type":"objectgroup","name":"Markers","objects":[)";
  // The prefix closes the Objects layer, left empty, and opens a Markers layer that the tail added
  // by Read closes.
  EXPECT_FALSE(reg.Validate(Read(markers + R"({"id":7,"name":"TrollZone","x":0,"y":0})")));
  EXPECT_EQ(*reg.Validate(Read(markers + R"({"id":7,"x":0,"y":0})")),
            "lvl.tmj: object 7: a spot on the 'Markers' layer needs a name");
  EXPECT_EQ(*reg.Validate(Read(markers + R"({"id":7,"name":"a","type":"Spot","x":0,"y":0})")),
            "lvl.tmj: object 7: the 'Markers' layer holds named spots of no class, not a 'Spot'");
  // What a layer list reads back as: the names it lists, however spaced.
  EXPECT_EQ(LayerMaskFromNames(" Ground ,Box,, "),
            LayerMask::Of(Layers::Ground) | LayerMask::Of(Layers::Box));
  EXPECT_EQ(LayerMaskFromNames(""), LayerMask::Nothing());
  // A Spot moved into the ground layer is ground, and no longer what the reference needs.
  EXPECT_EQ(*reg.Validate(Read(R"({"id":1,"type":"Mover","x":0,"y":0,"properties":[)" + ref + "]}",
                               R"({"id":2,"type":"Spot","x":0,"y":0,"width":32,"height":32})")),
            "lvl.tmj: object 1: property 'target': refers to object 2, which is ground, not a "
            "'Spot'");
  EXPECT_EQ(*reg.Validate(Read("", R"({"id":5,"point":true,"x":1,"y":1})")),
            "lvl.tmj: object 5: a point cannot be ground (use a rectangle, polygon or polyline)");
}

TEST(LevelClasses, BuildsGroundAndClassesWithReferencesInAnyOrder) {
  const LevelClassRegistry reg = TestRegistry();
  // The mover comes before the object it refers to.
  const TiledMap map = Read(
      R"({"id":3,"name":"m","type":"Mover","x":64,"y":64,"properties":[
           {"name":"target","type":"object","value":4},{"name":"on","type":"bool","value":false}]},
         {"id":4,"name":"goal","type":"Spot","x":320,"y":320,"width":32,"height":32})",
      R"({"id":1,"x":0,"y":576,"width":1280,"height":64},
         {"id":2,"x":640,"y":576,"polygon":[{"x":0,"y":0},{"x":64,"y":0},{"x":64,"y":-64}]})");
  ASSERT_FALSE(reg.Validate(map));
  Scene scene;
  BuildLevel(scene, map, reg);
  auto* m = scene.FindObjectOfType<Marker>();
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->speed, 2.5f);  // the field's default
  // The map's false wins over the field's default of true.
  EXPECT_FALSE(m->on);
  ASSERT_TRUE(m->target);
  EXPECT_EQ(m->target->name, "goal");
  // A rectangle is placed by its centre: (320 + 16) / 32 = 10.5 across and 20 - (320 + 16) / 32 =
  // 9.5 up. Both are exact in floating point, so plain equality holds.
  EXPECT_EQ(m->target->transform().position().xy(), (Vec2{10.5f, 9.5f}));

  // Ground stands on layer Ground: a ray from above hits the floor's top at y = 2.
  scene.RunFrame(0.02f);
  const RaycastHit2D hit =
      scene.physics().Raycast({5, 10}, {0, -1}, 20, LayerMask::Of(Layers::Ground));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.point.y, 2.f, 1e-4);
  // Polygon points are offsets from the object's own position, so the ramp's corners are (20, 2),
  // (22, 2) and (22, 4). Its slope rises one unit per unit, which puts the surface at x = 21.9 at
  // 2 + 1.9 = 3.9.
  const RaycastHit2D ramp = scene.physics().Raycast({21.9f, 10}, {0, -1}, 20);
  ASSERT_TRUE(ramp);
  EXPECT_NEAR(ramp.point.y, 3.9f, 1e-3);
}

// A link step runs once the scene builder has made what stands around the map: after every
// object is built, in the map's order, with the builder's context (which reads back only as its own
// type) and the map's references.
TEST(LevelClasses, LinksEveryObjectAfterTheBuildWithTheBuildersContext) {
  struct Rig {
    GameObject* hub = nullptr;
  };
  // A type that is never handed over: asking for it must give null, not the Rig reinterpreted.
  struct OtherContext {};
  // Both steps capture this by reference, so it has to outlive every call made through the
  // registry or the built level.
  std::vector<std::string> log;
  LevelClassRegistry reg;
  reg.Register({"Linker",
                {{"partner", TiledPropertyType::Object, TiledObjectRef{}}},
                [&log](LevelObject& o) {
                  log.push_back("build " + o.object().name);
                  // No context exists while objects are being built, so even the right type reads
                  // as null.
                  EXPECT_EQ(o.context<Rig>(), nullptr);
                },
                ShapeRule::Anchor,
                [&log](LevelObject& o) {
                  EXPECT_EQ(o.context<OtherContext>(), nullptr);
                  const Rig* rig = o.context<Rig>();
                  // Null for the object that names no partner, which is why its log entry ends
                  // after the hub.
                  const GameObject* partner = o.Object("partner");
                  log.push_back("link " + o.object().name + (rig ? " to " + rig->hub->name : "") +
                                (partner ? " with " + partner->name : ""));
                }});
  // The object named b comes first and refers to the later a, so the logged order can be neither
  // alphabetical nor by dependency.
  const TiledMap map = Read(
      R"({"id":1,"name":"b","type":"Linker","x":0,"y":0,"properties":[
           {"name":"partner","type":"object","value":2}]},
         {"id":2,"name":"a","type":"Linker","x":0,"y":0})");
  ASSERT_FALSE(reg.Validate(map));
  Scene scene;
  const LevelBuild level = BuildLevel(scene, map, reg);
  // Checked before Link is called, which shows that building alone runs no link step.
  EXPECT_EQ(log, (std::vector<std::string>{"build b", "build a"}));
  // The hub is made after the build, as a scene builder would do it, and reaches the link steps
  // through the context.
  const Rig rig{.hub = &scene.CreateObject("Hub")};
  level.Link(LevelContext(rig));
  EXPECT_EQ(log, (std::vector<std::string>{"build b", "build a", "link b to Hub with a",
                                           "link a to Hub"}));
}

TEST(LevelClasses, TiledProjectDeclaresEveryClassWithFieldsAndDefaults) {
  const auto project = nlohmann::json::parse(TestRegistry().TiledProjectJson());
  const auto& types = project.at("propertyTypes");
  // Guards the indexing of both classes below.
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0]["name"], "Mover");
  EXPECT_EQ(types[0]["type"], "class");
  const auto& members = types[0]["members"];
  EXPECT_EQ(members[0]["name"], "speed");
  EXPECT_EQ(members[0]["type"], "float");
  // 2.5 has an exact binary form, so the float default survives the trip through JSON text
  // unchanged.
  EXPECT_EQ(members[0]["value"], 2.5);
  // Members keep the order in which the fields were registered, so index 2 is the target.
  EXPECT_EQ(members[2]["type"], "object");
  // A class without a build step is declared to designers like the others.
  EXPECT_EQ(types[1]["name"], "Spot");
}

}  // namespace
}  // namespace sky

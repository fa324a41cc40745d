// Reading Tiled maps: coordinates in world units with y up, classes in both spellings, typed
// properties, and refusals that name the file, the object and the property.

#include <gtest/gtest.h>

#include <string>

#include "engine/tiled/tiled.h"

namespace sky {
namespace {

// A 20x10 tile map (640x320 px = 20x10 units).
std::string Map(const std::string& objects, const std::string& extraLayers = "") {
  // `objects` is pasted into the first layer's array as it stands. `extraLayers` follows that
  // layer's closing bracket, so a non-empty value must begin with a comma to keep the JSON valid.
  return R"({"type":"map","version":"1.8","orientation":"orthogonal","infinite":false,
    "width":20,"height":10,"tilewidth":32,"tileheight":32,
    "layers":[{"type":"objectgroup","name":"Objects","visible":true,"objects":[)" +
         objects + "]}" + extraLayers + "]}";
}

// Returns a reference into `r`, so callers keep the result in a named variable for as long as they
// use the map; passing a temporary would leave it dangling. A refusal is recorded as a failure and
// the test goes on with an empty map.
const TiledMap& Ok(const std::variant<TiledMap, TiledError>& r) {
  if (auto* e = std::get_if<TiledError>(&r)) ADD_FAILURE() << e->message;
  // Static so that the reference returned for a refused map stays valid after the call.
  static TiledMap empty;
  auto* m = std::get_if<TiledMap>(&r);
  return m ? *m : empty;
}

TEST(TiledMap, ShapesLandInWorldUnitsWithYUp) {
  const auto r = ReadTiledMap(
      Map(R"({"id":1,"name":"floor","type":"Ground","x":0,"y":288,"width":640,"height":32},
          {"id":2,"name":"tilted","class":"Box","x":320,"y":0,"width":64,"height":32,"rotation":90},
          {"id":3,"name":"spawn","type":"Player","point":true,"x":64,"y":256},
          {"id":4,"name":"ramp","type":"","x":32,"y":320,
           "polygon":[{"x":0,"y":0},{"x":64,"y":0},{"x":64,"y":-32}]})"),
      "test.tmj");
  const TiledMap& m = Ok(r);
  EXPECT_EQ(m.sizeInUnits, (Vec2{20, 10}));
  const TiledObject* floor = m.FindObject(1);
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->className, "Ground");
  // The pixel centre is (320, 304). At 32 px a unit that is (10, 9.5) from the top left, and
  // flipping y in a map 10 units high gives 0.5.
  EXPECT_EQ(floor->position, (Vec2{10, 0.5f}));  // centre of the bottom row
  EXPECT_EQ(floor->size, (Vec2{20, 1}));

  // Rotated 90 degrees clockwise about its top-left corner: the centre swings left and down.
  const TiledObject* tilted = m.FindObject(2);
  EXPECT_EQ(tilted->className, "Box");  // Tiled 1.9+ spelling
  // The corner is at (10, 10) in units. The centre lies 1 right and 0.5 down from it, and the
  // clockwise quarter turn makes that 0.5 left and 1 down: (9.5, 9). The angle becomes -90 because
  // y now points up.
  EXPECT_NEAR(tilted->position.x, 10 - 0.5f, 1e-5);
  EXPECT_NEAR(tilted->position.y, 10 - 1.f, 1e-5);
  EXPECT_FLOAT_EQ(tilted->rotation, -90);

  EXPECT_EQ(m.FindObject(3)->shape, TiledShape::Point);
  EXPECT_EQ(m.FindObject(3)->position, (Vec2{2, 2}));
  const TiledObject* ramp = m.FindObject(4);
  // A polygon keeps its own origin as position, not its centre, and its points stay relative to
  // it. The pixel offset (64, -32) becomes (2, 1), with y flipped.
  EXPECT_EQ(ramp->position, (Vec2{1, 0}));
  ASSERT_EQ(ramp->points.size(), 3u);
  EXPECT_EQ(ramp->points[2], (Vec2{2, 1}));
}

TEST(TiledMap, TypedPropertiesAndGroupLayers) {
  const auto r = ReadTiledMap(
      Map(R"({"id":5,"type":"Laser","x":0,"y":0,"width":32,"height":32,"properties":[
            {"name":"on","type":"bool","value":true},
            {"name":"count","type":"int","value":3},
            {"name":"speed","type":"float","value":2},
            {"name":"label","type":"string","value":"hi"},
            {"name":"tint","type":"color","value":"#80ff0000"},
            {"name":"target","type":"object","value":6}]},
          {"id":6,"x":0,"y":0,"width":32,"height":32})",
          R"(,{"type":"group","name":"Deco","layers":[{"type":"objectgroup","name":"Far","objects":[
             {"id":9,"x":0,"y":0,"width":1,"height":1}]}]})"),
      "props.tmj");
  const TiledMap& m = Ok(r);
  const TiledObject* o = m.FindObject(5);
  ASSERT_NE(o, nullptr);
  // std::get throws if the variant holds another type, so these lines check the stored type as
  // well as the value. "speed" is written as a plain 2 yet must be a float: the declared type
  // decides, not the look of the number.
  EXPECT_EQ(std::get<bool>(o->Find("on")->value), true);
  EXPECT_EQ(std::get<int>(o->Find("count")->value), 3);
  EXPECT_FLOAT_EQ(std::get<float>(o->Find("speed")->value), 2.f);
  EXPECT_EQ(std::get<std::string>(o->Find("label")->value), "hi");
  // The text puts alpha first: 80 is 128, then ff, 00, 00 for red, green and blue. The struct puts
  // alpha last.
  EXPECT_EQ(std::get<TiledColor>(o->Find("tint")->value), (TiledColor{255, 0, 0, 128}));
  EXPECT_EQ(std::get<TiledObjectRef>(o->Find("target")->value).id, 6);
  EXPECT_EQ(o->Find("missing"), nullptr);
  // Both lookups must reach into group layers, since "Far" and object 9 are nested inside "Deco".
  ASSERT_NE(m.FindLayer("Far"), nullptr);
  EXPECT_NE(m.FindObject(9), nullptr);
}

TEST(TiledMap, BadMapsAreRefusedNamingFileObjectAndProperty) {
  // Left open inside the property list, so each case that uses it has to add its properties and
  // the closing "]}".
  const std::string obj = R"({"id":7,"x":0,"y":0,"width":32,"height":32,"properties":[)";
  struct Case {
    std::string json;
    std::string expected;
  };
  // Each text need only occur somewhere in the message, which leaves the JSON library's own
  // details after "parse error" free to vary. Values are refused instead of converted: 1.5 is not
  // cut down to an int.
  const Case cases[] = {
      {"{\"type\":\"map\",", "bad.tmj: not valid JSON: parse error"},
      {"[1,2]", "bad.tmj: a map must be a JSON object"},
      {R"({"type":"tileset"})", "not a Tiled map"},
      {R"({"type":"map","width":1,"height":1,"tilewidth":32,"tileheight":32})",
       "bad.tmj: missing field 'layers'"},
      {Map(obj + R"({"name":"speed","type":"float","value":"fast"}]})"),
       "bad.tmj: object 7: property 'speed': expected a number, got a string"},
      {Map(obj + R"({"name":"n","type":"int","value":1.5}]})"),
       "bad.tmj: object 7: property 'n': expected an integer, got a number"},
      {Map(obj + R"({"name":"c","type":"color","value":"red"}]})"),
       "object 7: property 'c': expected a colour"},
      {Map(obj + R"({"name":"x","type":"class","value":{}}]})"),
       "object 7: property 'x': property type 'class' is not supported"},
      {Map(obj + R"({"name":"a","type":"int","value":1},{"name":"a","type":"int","value":2}]})"),
       "object 7: property 'a': appears twice"},
      {Map(R"({"id":3,"x":0,"y":0},{"id":3,"x":1,"y":1})"),
       "bad.tmj: object 3: the id is used by another object too"},
      {Map(R"({"id":4,"gid":12,"x":0,"y":0})"), "object 4: tile objects are not supported"},
      {Map(R"({"id":8,"x":0,"y":0,"polygon":[{"x":0,"y":0},{"x":1,"y":0}]})"),
       "object 8: a polygon needs at least 3 points"},
  };
  for (const Case& c : cases) {
    const auto r = ReadTiledMap(c.json, "bad.tmj");
    const auto* e = std::get_if<TiledError>(&r);
    ASSERT_NE(e, nullptr) << c.expected;
    EXPECT_NE(e->message.find(c.expected), std::string::npos) << e->message;
  }
  const auto missing = ReadTiledMapFile("/nonexistent/level99.tmj");
  // std::get throws if the result is not an error, so a file that could be read would fail the
  // test here.
  EXPECT_NE(std::get<TiledError>(missing).message.find("level99.tmj: cannot be read"),
            std::string::npos);
}

}  // namespace
}  // namespace sky

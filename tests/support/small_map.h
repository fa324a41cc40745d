#pragma once
// Small Tiled maps written in a test: objects placed by their centre in world units, their
// properties, and a map with a floor whose top is at y 0, from x -20 to 20, plus extra ground.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/math.h"
#include "engine/tiled/tiled.h"
#include "scenes/game_levels.h"

namespace sky::test_support {

inline constexpr float kSmallMapHeight = 20;  // units

// One Tiled object of class `cls` (empty for ground), a point where `size` is zero.
inline std::string MapObject(int id, const std::string& cls, Vec2 centre, Vec2 size = {},
                             const std::string& props = "") {
  char buf[256];
  std::snprintf(buf, sizeof buf, R"({"id":%d,"type":"%s","x":%g,"y":%g,"width":%g,"height":%g%s)",
                id, cls.c_str(), static_cast<double>((centre.x - size.x / 2) * 32),
                static_cast<double>((kSmallMapHeight - centre.y - size.y / 2) * 32),
                static_cast<double>(size.x * 32), static_cast<double>(size.y * 32),
                size.x == 0 ? R"(,"point":true)" : "");
  std::string out = buf;
  if (!props.empty()) out += R"(,"properties":[)" + props + "]";
  return out + "}";
}

inline std::string BoolProperty(const std::string& name, bool v) {
  return R"({"name":")" + name + R"(","type":"bool","value":)" + (v ? "true" : "false") + "}";
}
inline std::string ObjectProperty(const std::string& name, int id) {
  return R"({"name":")" + name + R"(","type":"object","value":)" + std::to_string(id) + "}";
}
inline std::string FloatProperty(const std::string& name, float v) {
  return R"({"name":")" + name + R"(","type":"float","value":)" + std::to_string(v) + "}";
}
inline std::string StringProperty(const std::string& name, const std::string& v) {
  return R"({"name":")" + name + R"(","type":"string","value":")" + v + R"("})";
}
// Properties joined into one list.
inline std::string Properties(const std::vector<std::string>& props) {
  std::string out;
  for (const std::string& p : props) out += (out.empty() ? "" : ",") + p;
  return out;
}

// The floor, the extra ground objects (class-less MapObjects, ids from 100) and the objects.
inline std::string SmallMapJson(const std::vector<std::string>& objects,
                                const std::vector<std::string>& ground = {}) {
  std::string list, walls = MapObject(100, "", {0, -0.5f}, {40, 1});
  for (const std::string& o : objects) list += (list.empty() ? "" : ",") + o;
  for (const std::string& g : ground) walls += "," + g;
  return R"({"type":"map","width":40,"height":20,"tilewidth":32,"tileheight":32,"layers":[
        {"type":"objectgroup","name":"Ground","objects":[)" +
         walls + R"(]},
        {"type":"objectgroup","name":"Objects","objects":[)" +
         list + "]}]}";
}

// A test's map read and checked against the game's classes, as a level is; a fault fails the test
// and leaves an empty map.
inline std::unique_ptr<TiledMap> ReadCheckedMap(const std::string& json, const std::string& name) {
  auto read = ReadTiledMap(json, name);
  if (auto* e = std::get_if<TiledError>(&read)) {
    ADD_FAILURE() << e->message;
    return std::make_unique<TiledMap>();
  }
  auto map = std::make_unique<TiledMap>(std::get<TiledMap>(std::move(read)));
  if (auto problem = GameLevelClasses().Validate(*map)) ADD_FAILURE() << *problem;
  return map;
}

}  // namespace sky::test_support

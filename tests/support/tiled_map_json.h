#pragma once
// Small level maps written in a test: Tiled objects placed by their centre in world units, their
// properties, and a map of a Ground layer and an Objects layer, ready for ReadTiledMap.
//
//   const std::string map = TiledMapJson({TiledObject(1, "AlienChase", {0, 0.6f})},
//                                        {TiledObject(100, "", {0, -0.5f}, {40, 1})});

#include <cstdio>
#include <string>
#include <vector>

#include "engine/math.h"

namespace sky::test_support {

inline constexpr float kTestMapHeight = 20;  // units; world y = kTestMapHeight - Tiled y / 32

// One object; a size of zero makes it a point. `props` is a comma-separated list of properties.
inline std::string TiledObject(int id, const std::string& cls, Vec2 centre, Vec2 size = {},
                               const std::string& props = "") {
  char buf[256];
  std::snprintf(buf, sizeof buf, R"({"id":%d,"type":"%s","x":%g,"y":%g,"width":%g,"height":%g%s)",
                id, cls.c_str(), static_cast<double>((centre.x - size.x / 2) * 32),
                static_cast<double>((kTestMapHeight - centre.y - size.y / 2) * 32),
                static_cast<double>(size.x * 32), static_cast<double>(size.y * 32),
                size.x == 0 ? R"(,"point":true)" : "");
  std::string out = buf;
  if (!props.empty()) out += R"(,"properties":[)" + props + "]";
  return out + "}";
}

inline std::string FloatProperty(const std::string& name, float value) {
  return R"({"name":")" + name + R"(","type":"float","value":)" + std::to_string(value) + "}";
}
inline std::string BoolProperty(const std::string& name, bool value) {
  return R"({"name":")" + name + R"(","type":"bool","value":)" + (value ? "true" : "false") + "}";
}
inline std::string ObjectProperty(const std::string& name, int id) {
  return R"({"name":")" + name + R"(","type":"object","value":)" + std::to_string(id) + "}";
}

// A 40 x 20 unit map of the ground shapes and the other objects.
inline std::string TiledMapJson(const std::vector<std::string>& objects,
                                const std::vector<std::string>& ground) {
  auto join = [](const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) list += (list.empty() ? "" : ",") + item;
    return list;
  };
  return R"({"type":"map","width":40,"height":20,"tilewidth":32,"tileheight":32,"layers":[
        {"type":"objectgroup","name":"Ground","objects":[)" +
         join(ground) + R"(]},
        {"type":"objectgroup","name":"Objects","objects":[)" +
         join(objects) + "]}]}";
}

}  // namespace sky::test_support

#pragma once
// Tiled maps: reading Tiled 1.8 JSON maps (.tmj) into plain data, in world units.
//
// Tiled measures in pixels with y down from the map's top edge; the world is in units (32 px per
// unit) with y up and the map's bottom edge at y = 0. Every position and size here is already in
// world units. Objects keep their Tiled id, name, class (Tiled 1.8 writes it as "type", 1.9 and
// later as "class": both are read), shape and custom properties.
//
// Reading checks the file's structure (JSON syntax, the fields Tiled always writes, property
// types, unique object ids), that every number the game uses is finite and within the limits
// below, and reports the first problem as "file: object N: property 'p': what" (parts that do not
// apply are left out). What a class needs is checked by the level builder.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math.h"

namespace sky {

inline constexpr float kTiledPixelsPerUnit = 32.f;

// What a map may hold. Anything beyond is refused at reading: no level comes near these, and past
// them arithmetic overflows, the physics loses precision, or loading stalls.
namespace tiled_limits {
inline constexpr size_t kFileBytes = 8 << 20;
inline constexpr int kJsonDepth = 256;     // nested JSON arrays and objects
inline constexpr int kGroupDepth = 32;     // nested group layers
inline constexpr int kLayers = 1024;       // every layer, groups included
inline constexpr int kObjects = 1024;      // in the whole map
inline constexpr int kPolygonPoints = 64;  // splitting an outline costs the cube of its corners
inline constexpr int kPolylinePoints = 256;
inline constexpr int kMapPoints = 4096;  // polygon and polyline points in the whole map
inline constexpr int kProperties = 256;  // per map, layer or object
inline constexpr size_t kStringBytes = 4096;
inline constexpr double kMapPixels = 32768;      // the map's width and height, and object sizes
inline constexpr double kWorldPixels = 65536;    // object coordinates, either side of the origin
inline constexpr double kRotationDegrees = 360;  // either way
}  // namespace tiled_limits

struct TiledColor {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const TiledColor&) const = default;
};

// An object reference: the Tiled id of the object it names (0 means none).
struct TiledObjectRef {
  int id = 0;
  bool operator==(const TiledObjectRef&) const = default;
};

enum class TiledPropertyType { Bool, Int, Float, String, Color, File, Object };
std::string_view TiledPropertyTypeName(TiledPropertyType type);

using TiledValue = std::variant<bool, int, float, std::string, TiledColor, TiledObjectRef>;

struct TiledProperty {
  std::string name;
  TiledPropertyType type = TiledPropertyType::String;
  TiledValue value;
};

enum class TiledShape { Rectangle, Ellipse, Point, Polygon, Polyline };

struct TiledObject {
  int id = 0;
  std::string name;
  std::string className;  // "type" in Tiled 1.8, "class" later; may be empty
  TiledShape shape = TiledShape::Rectangle;
  // World position of the object's anchor: the rectangle's centre for rectangles and ellipses,
  // the point itself for points, the first vertex's origin for polygons and polylines.
  Vec2 position;
  Vec2 size;                 // world units (rectangles and ellipses)
  float rotation = 0;        // degrees, counter-clockwise (Tiled's clockwise, flipped)
  std::vector<Vec2> points;  // polygon/polyline vertices relative to `position`, world axes
  bool visible = true;
  std::vector<TiledProperty> properties;

  const TiledProperty* Find(std::string_view propertyName) const;
};

struct TiledLayer {
  std::string name;
  std::string type;  // "objectgroup", "tilelayer", "imagelayer", "group"
  bool visible = true;
  std::vector<TiledObject> objects;
  std::vector<TiledProperty> properties;
};

struct TiledMap {
  std::string file;           // as given to the reader, for messages
  int width = 0, height = 0;  // in tiles
  int tileWidth = 32, tileHeight = 32;
  Vec2 sizeInUnits;  // the map's extent in world units
  std::vector<TiledProperty> properties;
  std::vector<TiledLayer> layers;  // object layers of groups are flattened in order

  const TiledLayer* FindLayer(std::string_view name) const;
  // The object with a Tiled id, searching every layer.
  const TiledObject* FindObject(int id) const;
};

struct TiledError {
  std::string message;  // "file: object 7: property 'speed': expected a float, got a string"
};

// Reads a map from JSON text; `file` names it in messages.
std::variant<TiledMap, TiledError> ReadTiledMap(std::string_view json, std::string_view file);
std::variant<TiledMap, TiledError> ReadTiledMapFile(const std::filesystem::path& path);

// Converts a Tiled pixel point (y down from the map's top) to world units.
Vec2 TiledToWorld(Vec2 pixels, float mapHeightPixels);

}  // namespace sky

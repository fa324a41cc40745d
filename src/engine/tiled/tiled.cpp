#include "engine/tiled/tiled.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace sky {
namespace {

using nlohmann::json;

// Thrown inside the reader only; ReadTiledMap turns it into a TiledError.
struct ReadFailure {
  std::string message;
};

struct Context {
  std::string file;
  int objectId = 0;      // 0: not inside an object
  std::string property;  // empty: not inside a property
  std::string layer;

  [[noreturn]] void Fail(const std::string& what) const {
    std::string m = file + ":";
    if (!layer.empty() && objectId == 0) m += " layer '" + layer + "':";
    if (objectId != 0) m += " object " + std::to_string(objectId) + ":";
    if (!property.empty()) m += " property '" + property + "':";
    throw ReadFailure{m + " " + what};
  }
};

std::string_view JsonKind(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    case json::value_t::number_float:
      return "a number";
    default:
      return "an integer";
  }
}

const json& Field(const json& obj, const char* name, const Context& ctx) {
  auto it = obj.find(name);
  if (it == obj.end()) ctx.Fail(std::string("missing field '") + name + "'");
  return *it;
}

float Number(const json& obj, const char* name, const Context& ctx, float fallback) {
  auto it = obj.find(name);
  if (it == obj.end()) return fallback;
  if (!it->is_number())
    ctx.Fail(std::string("field '") + name + "' must be a number, got " +
             std::string(JsonKind(*it)));
  return it->get<float>();
}

int Integer(const json& obj, const char* name, const Context& ctx) {
  const json& v = Field(obj, name, ctx);
  if (!v.is_number_integer()) ctx.Fail(std::string("field '") + name + "' must be an integer");
  return v.get<int>();
}

std::string String(const json& obj, const char* name, const Context& ctx) {
  auto it = obj.find(name);
  if (it == obj.end()) return {};
  if (!it->is_string()) ctx.Fail(std::string("field '") + name + "' must be a string");
  return it->get<std::string>();
}

bool Bool(const json& obj, const char* name, const Context& ctx, bool fallback) {
  auto it = obj.find(name);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) ctx.Fail(std::string("field '") + name + "' must be true or false");
  return it->get<bool>();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Tiled writes colours as "#RRGGBB" or "#AARRGGBB"; an unset colour is "".
TiledColor ParseColor(const std::string& s, const Context& ctx) {
  if (s.empty()) return {0, 0, 0, 0};
  if (s[0] != '#' || (s.size() != 7 && s.size() != 9))
    ctx.Fail("expected a colour like #RRGGBB or #AARRGGBB, got '" + s + "'");
  std::vector<int> bytes;
  for (size_t i = 1; i < s.size(); i += 2) {
    const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) ctx.Fail("expected a colour like #RRGGBB or #AARRGGBB, got '" + s + "'");
    bytes.push_back(hi * 16 + lo);
  }
  auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  if (bytes.size() == 3) return {b(0), b(1), b(2), 255};
  return {b(1), b(2), b(3), b(0)};
}

std::vector<TiledProperty> ReadProperties(const json& owner, Context ctx) {
  std::vector<TiledProperty> out;
  auto it = owner.find("properties");
  if (it == owner.end()) return out;
  if (!it->is_array()) ctx.Fail("'properties' must be an array");
  std::set<std::string> seen;
  for (const json& p : *it) {
    ctx.property.clear();
    if (!p.is_object()) ctx.Fail("a property must be an object");
    TiledProperty prop;
    prop.name = String(p, "name", ctx);
    if (prop.name.empty()) ctx.Fail("a property has no name");
    ctx.property = prop.name;
    if (!seen.insert(prop.name).second) ctx.Fail("appears twice");
    const std::string type = p.contains("type") ? String(p, "type", ctx) : "string";
    const json& v = Field(p, "value", ctx);
    auto wrong = [&](const char* expected) {
      ctx.Fail(std::string("expected ") + expected + ", got " + std::string(JsonKind(v)));
    };
    if (type == "bool") {
      if (!v.is_boolean()) wrong("true or false");
      prop.type = TiledPropertyType::Bool;
      prop.value = v.get<bool>();
    } else if (type == "int") {
      if (!v.is_number_integer()) wrong("an integer");
      prop.type = TiledPropertyType::Int;
      prop.value = v.get<int>();
    } else if (type == "float") {
      if (!v.is_number()) wrong("a number");
      prop.type = TiledPropertyType::Float;
      prop.value = v.get<float>();
    } else if (type == "string" || type == "file") {
      if (!v.is_string()) wrong("a string");
      prop.type = type == "file" ? TiledPropertyType::File : TiledPropertyType::String;
      prop.value = v.get<std::string>();
    } else if (type == "color") {
      if (!v.is_string()) wrong("a colour string");
      prop.type = TiledPropertyType::Color;
      prop.value = ParseColor(v.get<std::string>(), ctx);
    } else if (type == "object") {
      if (!v.is_number_integer() || v.get<int>() < 0) wrong("an object id");
      prop.type = TiledPropertyType::Object;
      prop.value = TiledObjectRef{v.get<int>()};
    } else {
      ctx.Fail("property type '" + type +
               "' is not supported (use bool, int, float, string, "
               "color, file or object)");
    }
    out.push_back(std::move(prop));
  }
  return out;
}

// Tiled's rotation turns clockwise on screen about the object's origin, in y-down pixels.
Vec2 RotatePixels(Vec2 p, float degrees) {
  const float r = degrees * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

TiledObject ReadObject(const json& o, Context ctx, float mapHeightPx, std::set<int>& ids) {
  if (!o.is_object()) ctx.Fail("an object entry must be a JSON object");
  TiledObject obj;
  obj.id = Integer(o, "id", ctx);
  ctx.objectId = obj.id;
  if (obj.id <= 0) ctx.Fail("object ids must be positive");
  if (!ids.insert(obj.id).second) ctx.Fail("the id is used by another object too");
  if (o.contains("gid")) ctx.Fail("tile objects are not supported; draw a shape instead");
  obj.name = String(o, "name", ctx);
  obj.className = String(o, "class", ctx);
  if (obj.className.empty()) obj.className = String(o, "type", ctx);
  obj.visible = Bool(o, "visible", ctx, true);

  const Vec2 originPx{Number(o, "x", ctx, 0), Number(o, "y", ctx, 0)};
  const float tiledRotation = Number(o, "rotation", ctx, 0);
  const Vec2 sizePx{Number(o, "width", ctx, 0), Number(o, "height", ctx, 0)};
  obj.rotation = -tiledRotation;
  obj.size = sizePx / kTiledPixelsPerUnit;

  auto readPoints = [&](const char* key) {
    const json& pts = o.at(key);
    if (!pts.is_array()) ctx.Fail(std::string("'") + key + "' must be an array of points");
    for (const json& p : pts) {
      if (!p.is_object()) ctx.Fail(std::string("'") + key + "' must be an array of points");
      const Vec2 local =
          RotatePixels({Number(p, "x", ctx, 0), Number(p, "y", ctx, 0)}, tiledRotation);
      obj.points.push_back({local.x / kTiledPixelsPerUnit, -local.y / kTiledPixelsPerUnit});
    }
  };

  if (o.contains("polygon")) {
    obj.shape = TiledShape::Polygon;
    readPoints("polygon");
    if (obj.points.size() < 3) ctx.Fail("a polygon needs at least 3 points");
    obj.position = TiledToWorld(originPx, mapHeightPx);
  } else if (o.contains("polyline")) {
    obj.shape = TiledShape::Polyline;
    readPoints("polyline");
    if (obj.points.size() < 2) ctx.Fail("a polyline needs at least 2 points");
    obj.position = TiledToWorld(originPx, mapHeightPx);
  } else if (Bool(o, "point", ctx, false)) {
    obj.shape = TiledShape::Point;
    obj.position = TiledToWorld(originPx, mapHeightPx);
  } else {
    obj.shape = Bool(o, "ellipse", ctx, false) ? TiledShape::Ellipse : TiledShape::Rectangle;
    const Vec2 centrePx = originPx + RotatePixels(sizePx * 0.5f, tiledRotation);
    obj.position = TiledToWorld(centrePx, mapHeightPx);
  }
  obj.properties = ReadProperties(o, ctx);
  return obj;
}

void ReadLayers(const json& layers, Context ctx, float mapHeightPx, std::set<int>& ids,
                std::vector<TiledLayer>& out, const std::string& prefix) {
  if (!layers.is_array()) ctx.Fail("'layers' must be an array");
  for (const json& l : layers) {
    if (!l.is_object()) ctx.Fail("a layer must be a JSON object");
    TiledLayer layer;
    layer.name = String(l, "name", ctx);
    ctx.layer = prefix + layer.name;
    layer.type = String(l, "type", ctx);
    layer.visible = Bool(l, "visible", ctx, true);
    layer.properties = ReadProperties(l, ctx);
    if (layer.type == "group") {
      if (l.contains("layers"))
        ReadLayers(l.at("layers"), ctx, mapHeightPx, ids, out, ctx.layer + "/");
      continue;
    }
    if (layer.type == "objectgroup") {
      const json& objects = Field(l, "objects", ctx);
      if (!objects.is_array()) ctx.Fail("'objects' must be an array");
      for (const json& o : objects) layer.objects.push_back(ReadObject(o, ctx, mapHeightPx, ids));
    }
    out.push_back(std::move(layer));
  }
}

}  // namespace

std::string_view TiledPropertyTypeName(TiledPropertyType type) {
  switch (type) {
    case TiledPropertyType::Bool:
      return "bool";
    case TiledPropertyType::Int:
      return "int";
    case TiledPropertyType::Float:
      return "float";
    case TiledPropertyType::String:
      return "string";
    case TiledPropertyType::Color:
      return "color";
    case TiledPropertyType::File:
      return "file";
    case TiledPropertyType::Object:
      return "object";
  }
  return "?";
}

Vec2 TiledToWorld(Vec2 pixels, float mapHeightPixels) {
  return {pixels.x / kTiledPixelsPerUnit, (mapHeightPixels - pixels.y) / kTiledPixelsPerUnit};
}

const TiledProperty* TiledObject::Find(std::string_view propertyName) const {
  for (const auto& p : properties)
    if (p.name == propertyName) return &p;
  return nullptr;
}

const TiledLayer* TiledMap::FindLayer(std::string_view name) const {
  for (const auto& l : layers)
    if (l.name == name) return &l;
  return nullptr;
}

const TiledObject* TiledMap::FindObject(int id) const {
  for (const auto& l : layers)
    for (const auto& o : l.objects)
      if (o.id == id) return &o;
  return nullptr;
}

std::variant<TiledMap, TiledError> ReadTiledMap(std::string_view text, std::string_view file) {
  Context ctx{std::string(file), 0, {}, {}};
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    // nlohmann reports "[json.exception.parse_error.101] parse error at line 3, column 5: ...".
    std::string what = e.what();
    const auto pos = what.find("parse error");
    return TiledError{std::string(file) +
                      ": not valid JSON: " + (pos == std::string::npos ? what : what.substr(pos))};
  }
  try {
    if (!doc.is_object()) ctx.Fail("a map must be a JSON object");
    if (String(doc, "type", ctx) != "map") ctx.Fail("not a Tiled map (its 'type' is not \"map\")");
    const std::string orientation = String(doc, "orientation", ctx);
    if (!orientation.empty() && orientation != "orthogonal")
      ctx.Fail("only orthogonal maps are supported, not " + orientation);
    if (Bool(doc, "infinite", ctx, false)) ctx.Fail("infinite maps are not supported");
    TiledMap map;
    map.file = std::string(file);
    map.width = Integer(doc, "width", ctx);
    map.height = Integer(doc, "height", ctx);
    map.tileWidth = Integer(doc, "tilewidth", ctx);
    map.tileHeight = Integer(doc, "tileheight", ctx);
    if (map.width <= 0 || map.height <= 0 || map.tileWidth <= 0 || map.tileHeight <= 0)
      ctx.Fail("the map's size and tile size must be positive");
    const float heightPx = static_cast<float>(map.height * map.tileHeight);
    map.sizeInUnits =
        Vec2{static_cast<float>(map.width * map.tileWidth), heightPx} / kTiledPixelsPerUnit;
    map.properties = ReadProperties(doc, ctx);
    std::set<int> ids;
    ReadLayers(Field(doc, "layers", ctx), ctx, heightPx, ids, map.layers, "");
    return map;
  } catch (const ReadFailure& f) {
    return TiledError{f.message};
  } catch (const json::exception& e) {
    return TiledError{std::string(file) + ": " + e.what()};
  }
}

std::variant<TiledMap, TiledError> ReadTiledMapFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return TiledError{path.string() + ": cannot be read"};
  std::stringstream buf;
  buf << in.rdbuf();
  return ReadTiledMap(buf.str(), path.string());
}

}  // namespace sky

/*
 * Turns the JSON text of a Tiled map into plain map data in world units, or into one error message
 * for the first problem met. The text passes a size check and a nesting check before it is parsed;
 * then the map header, layers, objects and properties are read top down. The small field readers
 * check type and range as they fetch, and report through a context that knows the current layer,
 * object and property. That report is an exception, caught at the reader's entry point. One shared
 * tally carries the map height, the ids seen and the running totals through the layers.
 */
#include "engine/tiled/tiled.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace sky {
namespace {

using nlohmann::json;
namespace limits = tiled_limits;

// Thrown inside the reader only; ReadTiledMap turns it into a TiledError.
struct ReadFailure {
  // Already complete, file name included, so ReadTiledMap passes it on unchanged.
  std::string message;
};

// Where the reader is, for error messages. ReadLayers, ReadObject and ReadProperties take it by
// value, so what they set ends with their call: a property's name cannot leak into the message for
// the next object.
struct Context {
  std::string file;
  int objectId = 0;      // 0: not inside an object
  std::string property;  // empty: not inside a property
  std::string layer;

  // Builds the location from the outside in, as in "cave.tmj: object 7: property 'speed': expected
  // a number, got a string". The layer is left out once an object id is known, since ids are
  // unique in the map. It never returns, so callers may use the checked value straight after it.
  [[noreturn]] void Fail(const std::string& what) const {
    std::string m = file + ":";
    if (!layer.empty() && objectId == 0) m += " layer '" + layer + "':";
    if (objectId != 0) m += " object " + std::to_string(objectId) + ":";
    if (!property.empty()) m += " property '" + property + "':";
    throw ReadFailure{m + " " + what};
  }
};

// Integers and other numbers are told apart so that 2.5 in an int property reads "expected an
// integer, got a number". The default case takes both the signed and the unsigned integer kinds of
// the JSON library.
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

// For fields that must be present. The result refers into `obj`, so it lives only as long as the
// document does.
const json& Field(const json& obj, const char* name, const Context& ctx) {
  auto it = obj.find(name);
  if (it == obj.end()) ctx.Fail(std::string("missing field '") + name + "'");
  return *it;
}

// Up to ten significant digits without trailing zeros: 65536 shows as "65536", where
// std::to_string would give "65536.000000".
std::string Show(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// The value of an integer, or nullopt when it is not an integer or does not fit an int.
std::optional<int> AsInt(const json& v) {
  // The unsigned case comes first because is_number_integer is true for unsigned values too, and
  // reading a huge one as int64_t would wrap: 18446744073709551615 would come out as -1 and pass
  // the range test.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT_MAX)) return std::nullopt;
    return static_cast<int>(u);
  }
  // A number written with a fraction or exponent is stored as a float, so 3.0 is refused here
  // although its value is whole.
  if (!v.is_number_integer()) return std::nullopt;
  const auto i = v.get<int64_t>();
  if (i < INT_MIN || i > INT_MAX) return std::nullopt;
  return static_cast<int>(i);
}

// A number field in [lo, hi] (JSON numbers are always finite: the parser refuses overflow).
float Number(const json& obj, const char* name, const Context& ctx, double lo, double hi,
             const char* unit = " px") {
  auto it = obj.find(name);
  // A missing field counts as 0, without a range check; this relies on 0 lying within the bounds
  // that callers pass.
  if (it == obj.end()) return 0;
  if (!it->is_number())
    ctx.Fail(std::string("field '") + name + "' must be a number, got " +
             std::string(JsonKind(*it)));
  const double v = it->get<double>();
  // Written as a negated "inside" test so that a NaN, for which both comparisons are false, would
  // be refused as well.
  if (!(v >= lo && v <= hi))
    ctx.Fail(std::string("field '") + name + "' is " + Show(v) + unit + "; it must lie between " +
             Show(lo) + " and " + Show(hi) + unit);
  return static_cast<float>(v);
}

// Unlike Number, a missing field is an error here. Type and range fail separately, and the range
// message prints the JSON value itself, because a value too big for an int has no int to show.
int Integer(const json& obj, const char* name, const Context& ctx, int lo, int hi) {
  const json& v = Field(obj, name, ctx);
  if (!v.is_number_integer()) ctx.Fail(std::string("field '") + name + "' must be an integer");
  const std::optional<int> i = AsInt(v);
  if (!i || *i < lo || *i > hi)
    ctx.Fail(std::string("field '") + name + "' is " + v.dump() + "; it must lie between " +
             std::to_string(lo) + " and " + std::to_string(hi));
  return *i;
}

std::string CheckedString(const json& v, const Context& ctx, const std::string& what) {
  // `v` must already be known to be a string: get_ref throws the library's own exception for other
  // kinds, which would lose the object and property from the message.
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() > limits::kStringBytes)
    ctx.Fail(what + " is " + std::to_string(s.size()) + " bytes long; at most " +
             std::to_string(limits::kStringBytes) + " are allowed");
  return s;
}

std::string String(const json& obj, const char* name, const Context& ctx) {
  auto it = obj.find(name);
  if (it == obj.end()) return {};
  if (!it->is_string()) ctx.Fail(std::string("field '") + name + "' must be a string");
  return CheckedString(*it, ctx, std::string("field '") + name + "'");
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
  // The length check above leaves 6 or 8 digits after the '#', so s[i + 1] always exists.
  for (size_t i = 1; i < s.size(); i += 2) {
    const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) ctx.Fail("expected a colour like #RRGGBB or #AARRGGBB, got '" + s + "'");
    bytes.push_back(hi * 16 + lo);
  }
  auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  if (bytes.size() == 3) return {b(0), b(1), b(2), 255};
  // Four bytes mean that alpha came first: "#80FF0000" gives the bytes 128, 255, 0, 0 and so red
  // 255, green 0, blue 0, alpha 128. With three bytes, alpha is 255.
  return {b(1), b(2), b(3), b(0)};
}

// Reads the custom properties of a map, a layer or an object. No "properties" field means an empty
// list. The stored variant alternative always matches `type`, except that String and File both
// hold a std::string.
std::vector<TiledProperty> ReadProperties(const json& owner, Context ctx) {
  std::vector<TiledProperty> out;
  auto it = owner.find("properties");
  if (it == owner.end()) return out;
  if (!it->is_array()) ctx.Fail("'properties' must be an array");
  if (it->size() > static_cast<size_t>(limits::kProperties))
    ctx.Fail("has " + std::to_string(it->size()) + " properties; at most " +
             std::to_string(limits::kProperties) + " are allowed");
  std::set<std::string> seen;
  for (const json& p : *it) {
    // Until this entry's own name is known, a failure must not be blamed on the property before
    // it.
    ctx.property.clear();
    if (!p.is_object()) ctx.Fail("a property must be an object");
    TiledProperty prop;
    prop.name = String(p, "name", ctx);
    if (prop.name.empty()) ctx.Fail("a property has no name");
    ctx.property = prop.name;
    // TiledObject::Find returns the first match, so a second property of the same name would be
    // silently ignored if it were let through.
    if (!seen.insert(prop.name).second) ctx.Fail("appears twice");
    // An absent type means string; a type that is present but empty falls through to the "not
    // supported" error.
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
      const std::optional<int> i = AsInt(v);
      if (!i) ctx.Fail("the integer " + v.dump() + " is out of range");
      prop.type = TiledPropertyType::Int;
      prop.value = *i;
    } else if (type == "float") {
      if (!v.is_number()) wrong("a number");
      const double d = v.get<double>();
      // Checked as a double before the cast, since converting a double beyond float's range is
      // undefined. 1e300 is a valid JSON number but fails here.
      if (!(std::fabs(d) <= FLT_MAX)) ctx.Fail("the number " + Show(d) + " is out of range");
      prop.type = TiledPropertyType::Float;
      prop.value = static_cast<float>(d);
    } else if (type == "string" || type == "file") {
      if (!v.is_string()) wrong("a string");
      prop.type = type == "file" ? TiledPropertyType::File : TiledPropertyType::String;
      prop.value = CheckedString(v, ctx, "the text");
    } else if (type == "color") {
      if (!v.is_string()) wrong("a colour string");
      prop.type = TiledPropertyType::Color;
      prop.value = ParseColor(CheckedString(v, ctx, "the colour"), ctx);
    } else if (type == "object") {
      const std::optional<int> id = AsInt(v);
      // AsInt gives nullopt for non-numbers too, so this one test covers a wrong kind, a value too
      // large and a negative id. 0 passes as "none". Whether the object exists cannot be told yet,
      // as it may come later in the file.
      if (!id || *id < 0) wrong("an object id");
      prop.type = TiledPropertyType::Object;
      prop.value = TiledObjectRef{*id};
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
  // With y pointing down, the usual rotation formula turns clockwise: (1, 0) by 90 degrees becomes
  // (0, 1), which is below the origin on screen.
  const float r = degrees * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// What the whole map has used up of its limits while its layers are read.
struct Reader {
  // Must be set before any object is read, because TiledToWorld measures y up from the map's
  // bottom edge.
  float mapHeightPx = 0;
  std::set<int> ids;
  int layers = 0;
  int objects = 0;
  int points = 0;
};

// Reads one object, working in Tiled's pixels and clockwise degrees until the last step of each
// value. `reader` is shared by the whole map, so ids and point totals are checked across layers,
// not within one.
TiledObject ReadObject(const json& o, Context ctx, Reader& reader) {
  if (!o.is_object()) ctx.Fail("an object entry must be a JSON object");
  TiledObject obj;
  // The full int range is allowed here so that a negative id reaches the check below, with the
  // context already set, and is named in its own message.
  obj.id = Integer(o, "id", ctx, INT_MIN, INT_MAX);
  ctx.objectId = obj.id;
  if (obj.id <= 0) ctx.Fail("object ids must be positive");
  // Object references and TiledMap::FindObject look objects up by id alone, so a repeated id would
  // make them ambiguous.
  if (!reader.ids.insert(obj.id).second) ctx.Fail("the id is used by another object too");
  if (o.contains("gid")) ctx.Fail("tile objects are not supported; draw a shape instead");
  obj.name = String(o, "name", ctx);
  obj.className = String(o, "class", ctx);
  if (obj.className.empty()) obj.className = String(o, "type", ctx);
  obj.visible = Bool(o, "visible", ctx, true);

  const double world = limits::kWorldPixels, extent = limits::kMapPixels;
  const Vec2 originPx{Number(o, "x", ctx, -world, world), Number(o, "y", ctx, -world, world)};
  const float tiledRotation =
      Number(o, "rotation", ctx, -limits::kRotationDegrees, limits::kRotationDegrees, " degrees");
  const Vec2 sizePx{Number(o, "width", ctx, 0, extent), Number(o, "height", ctx, 0, extent)};
  // The sign flips because the world's y points up. The unflipped `tiledRotation` is kept for the
  // pixel arithmetic below, which is still y-down.
  obj.rotation = -tiledRotation;
  obj.size = sizePx / kTiledPixelsPerUnit;

  auto readPoints = [&](const char* key) {
    const json& pts = o.at(key);
    if (!pts.is_array()) ctx.Fail(std::string("'") + key + "' must be an array of points");
    const size_t most = static_cast<size_t>(
        std::string_view(key) == "polygon" ? limits::kPolygonPoints : limits::kPolylinePoints);
    if (pts.size() > most)
      ctx.Fail(std::string("the ") + key + " has " + std::to_string(pts.size()) +
               " points; at most " + std::to_string(most) + " are allowed");
    // The count is at most 256 after the check above, so neither the cast nor the sum can
    // overflow; the map-wide limit then stops the reading as soon as it is passed.
    reader.points += static_cast<int>(pts.size());
    if (reader.points > limits::kMapPoints)
      ctx.Fail("the map's polygons and polylines have more than " +
               std::to_string(limits::kMapPoints) + " points together");
    for (const json& p : pts) {
      if (!p.is_object()) ctx.Fail(std::string("'") + key + "' must be an array of points");
      // Vertices are offsets from the object's origin, so y is negated rather than taken from the
      // map height: (0, 32) without rotation becomes (0, -1). The rotation is already applied to
      // them, so applying `rotation` to these points again would turn the outline twice.
      const Vec2 local =
          RotatePixels({Number(p, "x", ctx, -extent, extent), Number(p, "y", ctx, -extent, extent)},
                       tiledRotation);
      obj.points.push_back({local.x / kTiledPixelsPerUnit, -local.y / kTiledPixelsPerUnit});
    }
  };

  // Tiled marks the other shapes with a key of their own; a rectangle has none and is what remains
  // at the end of the chain.
  if (o.contains("polygon")) {
    obj.shape = TiledShape::Polygon;
    readPoints("polygon");
    if (obj.points.size() < 3) ctx.Fail("a polygon needs at least 3 points");
    obj.position = TiledToWorld(originPx, reader.mapHeightPx);
  } else if (o.contains("polyline")) {
    obj.shape = TiledShape::Polyline;
    readPoints("polyline");
    if (obj.points.size() < 2) ctx.Fail("a polyline needs at least 2 points");
    obj.position = TiledToWorld(originPx, reader.mapHeightPx);
  } else if (Bool(o, "point", ctx, false)) {
    obj.shape = TiledShape::Point;
    obj.position = TiledToWorld(originPx, reader.mapHeightPx);
  } else {
    obj.shape = Bool(o, "ellipse", ctx, false) ? TiledShape::Ellipse : TiledShape::Rectangle;
    // Tiled places and turns a rectangle about its top-left corner, while `position` is the
    // centre, so the half size is rotated before it is added. Origin (64, 32), size 64 x 32,
    // turned 90 degrees: (32, 16) becomes (-16, 32) and the centre is (48, 64), or (1.5, 8) in a
    // map 320 px high.
    const Vec2 centrePx = originPx + RotatePixels(sizePx * 0.5f, tiledRotation);
    obj.position = TiledToWorld(centrePx, reader.mapHeightPx);
  }
  obj.properties = ReadProperties(o, ctx);
  return obj;
}

// Appends the layers to `out` depth first, in file order. `prefix` is the path of the enclosing
// groups, for messages such as "layer 'Props/Front'"; the stored layer keeps its bare name, which
// is what FindLayer compares.
void ReadLayers(const json& layers, Context ctx, Reader& reader, std::vector<TiledLayer>& out,
                const std::string& prefix, int depth) {
  if (!layers.is_array()) ctx.Fail("'layers' must be an array");
  for (const json& l : layers) {
    if (!l.is_object()) ctx.Fail("a layer must be a JSON object");
    if (++reader.layers > limits::kLayers)
      ctx.Fail("has more than " + std::to_string(limits::kLayers) + " layers");
    TiledLayer layer;
    layer.name = String(l, "name", ctx);
    // Built from `prefix` each time, not from the previous value, so that sibling layers do not
    // pile up in the path.
    ctx.layer = prefix + layer.name;
    layer.type = String(l, "type", ctx);
    layer.visible = Bool(l, "visible", ctx, true);
    layer.properties = ReadProperties(l, ctx);
    if (layer.type == "group") {
      // The outermost layers have depth 0, so with a limit of 32 the 32nd nested group is accepted
      // and the 33rd refused. This also bounds the recursion.
      if (depth >= limits::kGroupDepth)
        ctx.Fail("group layers nest more than " + std::to_string(limits::kGroupDepth) + " deep");
      // Children go into the same `out`, and the group itself gets no entry there.
      if (l.contains("layers"))
        ReadLayers(l.at("layers"), ctx, reader, out, ctx.layer + "/", depth + 1);
      continue;
    }
    if (layer.type == "objectgroup") {
      const json& objects = Field(l, "objects", ctx);
      if (!objects.is_array()) ctx.Fail("'objects' must be an array");
      // Capped at one above the limit before the cast: an array of 5000 adds 1025, which is enough
      // to fail the check below and cannot overflow the total, however long the array is.
      reader.objects += static_cast<int>(std::min<size_t>(objects.size(), limits::kObjects + 1));
      if (reader.objects > limits::kObjects)
        ctx.Fail("the map has more than " + std::to_string(limits::kObjects) + " objects");
      for (const json& o : objects) layer.objects.push_back(ReadObject(o, ctx, reader));
    }
    // Layers of other types are kept too, with an empty object list.
    out.push_back(std::move(layer));
  }
}

// The line of the first place where arrays and objects nest deeper than the limit, if any. The
// JSON parser itself copes with any depth, but a file that deep is no map, and refusing it before
// parsing keeps a hostile file from costing a gigabyte of nodes.
std::optional<int> TooDeep(std::string_view text) {
  int depth = 0, line = 1;
  // Brackets inside strings are text, not nesting, so strings have to be followed, including their
  // escapes: in "a\"[" the escaped quote does not end the string and the bracket is not counted.
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (c == '\n') ++line;
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limits::kJsonDepth) return line;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

// The line on which `token` first appears, for errors the parser reports without a position.
int LineOf(std::string_view text, std::string_view token) {
  const size_t at = token.empty() ? std::string_view::npos : text.find(token);
  // 0 stands for "not found", and the caller then leaves the line out of its message.
  if (at == std::string_view::npos) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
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
  // Reached only by a value outside the enum; the switch returns for each named type.
  return "?";
}

// In a map 320 px high, the pixel (64, 320) on the bottom edge becomes (2, 0) and the top-left
// corner (0, 0) becomes (0, 10).
Vec2 TiledToWorld(Vec2 pixels, float mapHeightPixels) {
  return {pixels.x / kTiledPixelsPerUnit, (mapHeightPixels - pixels.y) / kTiledPixelsPerUnit};
}

// A linear search; the pointer refers into `properties` and is void once that vector changes.
const TiledProperty* TiledObject::Find(std::string_view propertyName) const {
  for (const auto& p : properties)
    if (p.name == propertyName) return &p;
  return nullptr;
}

// Layer names need not be unique in a map: the first in flattened order wins.
const TiledLayer* TiledMap::FindLayer(std::string_view name) const {
  for (const auto& l : layers)
    if (l.name == name) return &l;
  return nullptr;
}

// Id 0, the "none" of a reference, finds nothing in a map from ReadTiledMap, since its ids are all
// positive.
const TiledObject* TiledMap::FindObject(int id) const {
  for (const auto& l : layers)
    for (const auto& o : l.objects)
      if (o.id == id) return &o;
  return nullptr;
}

std::variant<TiledMap, TiledError> ReadTiledMap(std::string_view text, std::string_view file) {
  Context ctx{std::string(file), 0, {}, {}};
  const std::string name(file);
  if (text.size() > limits::kFileBytes)
    return TiledError{name + ": is " + std::to_string(text.size()) +
                      " bytes; a map may have at most " + std::to_string(limits::kFileBytes)};
  if (const std::optional<int> line = TooDeep(text))
    return TiledError{name + ": line " + std::to_string(*line) + ": nests deeper than " +
                      std::to_string(limits::kJsonDepth) + " levels of arrays and objects"};
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    // nlohmann reports "[json.exception.parse_error.101] parse error at line 3, column 5: ...".
    std::string what = e.what();
    // Drops the library's bracketed exception tag, keeping the part with the line and column; if
    // the wording is not found, the whole text is used.
    const auto pos = what.find("parse error");
    return TiledError{name +
                      ": not valid JSON: " + (pos == std::string::npos ? what : what.substr(pos))};
  } catch (const json::exception& e) {
    // A number too large for a double: "... number overflow parsing '1e99999'", no position.
    const std::string what = e.what();
    const size_t open = what.find('\''), close = what.rfind('\'');
    if (open != std::string::npos && close > open) {
      const std::string token = what.substr(open + 1, close - open - 1);
      const int line = LineOf(text, token);
      return TiledError{name + ":" + (line > 0 ? " line " + std::to_string(line) + ":" : "") +
                        " the number " + token + " is too large"};
    }
    return TiledError{name + ": not valid JSON: " + what};
  }
  try {
    if (!doc.is_object()) ctx.Fail("a map must be a JSON object");
    if (String(doc, "type", ctx) != "map") ctx.Fail("not a Tiled map (its 'type' is not \"map\")");
    const std::string orientation = String(doc, "orientation", ctx);
    // A missing orientation is accepted as orthogonal.
    if (!orientation.empty() && orientation != "orthogonal")
      ctx.Fail("only orthogonal maps are supported, not " + orientation);
    if (Bool(doc, "infinite", ctx, false)) ctx.Fail("infinite maps are not supported");
    TiledMap map;
    map.file = name;
    const int extent = static_cast<int>(limits::kMapPixels);
    map.width = Integer(doc, "width", ctx, 1, extent);
    map.height = Integer(doc, "height", ctx, 1, extent);
    map.tileWidth = Integer(doc, "tilewidth", ctx, 1, extent);
    map.tileHeight = Integer(doc, "tileheight", ctx, 1, extent);
    // Each factor may reach the limit alone, so the product needs its own check: 2000 tiles of 32
    // px make 64000 px, over the 32768 allowed.
    const int64_t widthPx = int64_t{map.width} * map.tileWidth;
    const int64_t heightPx = int64_t{map.height} * map.tileHeight;
    if (widthPx > extent || heightPx > extent)
      ctx.Fail("the map is " + std::to_string(widthPx) + " x " + std::to_string(heightPx) +
               " px; it may be at most " + std::to_string(extent) + " px each way");
    map.sizeInUnits =
        Vec2{static_cast<float>(widthPx), static_cast<float>(heightPx)} / kTiledPixelsPerUnit;
    map.properties = ReadProperties(doc, ctx);
    Reader reader;
    reader.mapHeightPx = static_cast<float>(heightPx);
    ReadLayers(Field(doc, "layers", ctx), ctx, reader, map.layers, "", 0);
    return map;
  } catch (const ReadFailure& f) {
    // ReadFailure does not derive from std::exception, so it needs this handler of its own; the
    // one below adds the file name, which library messages lack.
    return TiledError{f.message};
  } catch (const std::exception& e) {
    return TiledError{name + ": " + e.what()};
  }
}

std::variant<TiledMap, TiledError> ReadTiledMapFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // Refuses a big file before it is loaded into memory. If the size cannot be found, reading goes
  // on: opening the file reports its own error, and ReadTiledMap checks the length of the text
  // again.
  if (!error && size > limits::kFileBytes)
    return TiledError{path.string() + ": is " + std::to_string(size) +
                      " bytes; a map may have at most " + std::to_string(limits::kFileBytes)};
  std::ifstream in(path, std::ios::binary);
  if (!in) return TiledError{path.string() + ": cannot be read"};
  std::stringstream buf;
  buf << in.rdbuf();
  return ReadTiledMap(buf.str(), path.string());
}

}  // namespace sky

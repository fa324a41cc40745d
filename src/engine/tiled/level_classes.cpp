/*
 * Turns the objects of a Tiled map into game objects, guided by a registry that describes each
 * level class with its fields, shape rule and build and link functions. Validate and
 * CheckClassCounts read a map and return the first problem as text, or nullopt. BuildLevel then
 * creates the objects and runs the build functions, and LevelBuild::Link later runs the link
 * functions with a LevelContext. Those functions read properties through LevelObject, which falls
 * back to the defaults of the class. Building reports no map errors itself, so a map should pass
 * Validate first.
 */
#include "engine/tiled/level_classes.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"

namespace sky {
namespace {

// The variant alternative a property type is stored as.
size_t AlternativeOf(TiledPropertyType t) {
  // These numbers are positions in the TiledValue variant and must stay in step with its order,
  // which ValueJson also relies on. String and File share 3, so Validate accepts either kind of
  // property for a field of the other.
  switch (t) {
    case TiledPropertyType::Bool:
      return 0;
    case TiledPropertyType::Int:
      return 1;
    case TiledPropertyType::Float:
      return 2;
    case TiledPropertyType::String:
    case TiledPropertyType::File:
      return 3;
    case TiledPropertyType::Color:
      return 4;
    case TiledPropertyType::Object:
      return 5;
  }
  return 3;
}

nlohmann::json ValueJson(const TiledValue& v) {
  // Each case number is the variant index of the type fetched below it; if the two disagree,
  // std::get throws.
  switch (v.index()) {
    case 0:
      return std::get<bool>(v);
    case 1:
      return std::get<int>(v);
    case 2:
      return std::get<float>(v);
    case 3:
      return std::get<std::string>(v);
    case 4: {
      const TiledColor c = std::get<TiledColor>(v);
      char buf[10];
      // Alpha comes first: a = 255, r = 160, g = 160, b = 164 gives "#ffa0a0a4". With channels up
      // to 255 the text is '#' plus eight digits, which with the terminator fills the 10 bytes
      // exactly.
      std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", c.a, c.r, c.g, c.b);
      return std::string(buf);
    }
    default:
      // An object reference is written as its bare id; Validate treats id 0 as no object.
      return std::get<TiledObjectRef>(v).id;
  }
}

std::string Pixels(float units) {
  char buf[32];
  // Sizes are held in world units but reported in pixels, the unit a level author sees in the
  // editor, rounded to four significant digits.
  std::snprintf(buf, sizeof buf, "%.4g px", static_cast<double>(units * kTiledPixelsPerUnit));
  return buf;
}

bool BigEnough(Vec2 size) {
  // Both sides must reach the minimum, and a side of exactly kMinShapeSize passes. A NaN side
  // fails the comparison and so counts as too small.
  return size.x >= kMinShapeSize && size.y >= kMinShapeSize;
}

std::string TooSmall(const std::string& what, Vec2 size) {
  return what + " is " + Pixels(size.x) + " x " + Pixels(size.y) + "; the physics needs at least " +
         Pixels(kMinShapeSize) + " each way";
}

// Why a ground object cannot become the collider it draws, or nullopt.
std::optional<std::string> GroundShapeProblem(const TiledObject& o) {
  switch (o.shape) {
    case TiledShape::Point:
      return "a point cannot be ground (use a rectangle, polygon or polyline)";
    case TiledShape::Ellipse:
      // The comparison is exact because AddGround takes the radius from size.x alone and would
      // ignore a different height.
      if (o.size.x != o.size.y) return "ground ellipses must be circles";
      if (!BigEnough(o.size)) return TooSmall("the ground circle", o.size);
      return std::nullopt;
    case TiledShape::Rectangle:
      if (!BigEnough(o.size)) return TooSmall("the ground rectangle", o.size);
      return std::nullopt;
    case TiledShape::Polygon:
      if (auto problem = PolygonShapeProblem(o.points)) return "the ground polygon " + *problem;
      return std::nullopt;
    case TiledShape::Polyline:
      // One long enough segment is sufficient, however short the others are. A line with no points
      // or a single point never enters the loop and is refused below.
      for (size_t i = 1; i < o.points.size(); ++i)
        if ((o.points[i] - o.points[i - 1]).Length() >= kMinShapeSize) return std::nullopt;
      return "the ground polyline needs a segment of at least " + Pixels(kMinShapeSize);
  }
  return std::nullopt;
}

// Why an object's shape is not what its class builds from, or nullopt.
std::optional<std::string> ClassShapeProblem(const ClassSpec& cls, const TiledObject& o) {
  // An Anchor class accepts any shape and size, so its build function cannot count on the object
  // having an extent.
  if (cls.shape == ShapeRule::Anchor) return std::nullopt;
  // A rectangle of exactly 0 x 0 counts as a point. One with a single zero side does not, and goes
  // on to the size check below.
  const bool point =
      o.shape == TiledShape::Point || (o.shape == TiledShape::Rectangle && o.size == Vec2{});
  if (cls.shape == ShapeRule::RectangleOrPoint && point) return std::nullopt;
  const std::string what = "a '" + cls.name + "'";
  if (o.shape != TiledShape::Rectangle)
    return what + " is drawn as a rectangle" +
           (cls.shape == ShapeRule::RectangleOrPoint ? " (or a point for its usual size)" : "");
  if (!BigEnough(o.size)) return TooSmall(what, o.size);
  return std::nullopt;
}

// Why a number property lies outside its field's range, or nullopt.
std::optional<std::string> RangeProblem(const FieldSpec& field, const TiledValue& v) {
  double value = 0;
  // A double holds any int or float value exactly, so one comparison serves both. Other types have
  // no range and pass.
  if (const int* i = std::get_if<int>(&v))
    value = *i;
  else if (const float* f = std::get_if<float>(&v))
    value = *f;
  else
    return std::nullopt;
  // Both bounds are inclusive. The test is written as "inside" so that a NaN, which fails every
  // comparison, is reported as out of range.
  if (value >= field.min && value <= field.max) return std::nullopt;
  char buf[96];
  // Ten significant digits print any 32-bit int in full, without an exponent.
  std::snprintf(buf, sizeof buf, "%.10g is out of range (%.10g to %.10g)", value, field.min,
                field.max);
  return std::string(buf);
}

// The names of a comma-separated list, trimmed; empty entries dropped.
std::vector<std::string_view> ListNames(std::string_view list) {
  // The results are views into the caller's text and are valid only as long as that text is. For
  // "A, ,B," the loop yields "A" and "B": the blank entry trims to nothing, and the last comma
  // leaves an empty rest that ends the loop.
  std::vector<std::string_view> out;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    // Without a comma the whole rest was the last name, so the list is emptied. Adding 1 to npos
    // would wrap to 0 and read the same name forever.
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (!name.empty()) out.push_back(name);
  }
  return out;
}

std::optional<std::string> LayerListProblem(const TiledValue& v) {
  const std::string* list = std::get_if<std::string>(&v);
  // A value that is not a string passes here because Validate compares types before it calls a
  // field's check. An empty list passes too and names no layers.
  if (!list) return std::nullopt;
  for (std::string_view name : ListNames(*list)) {
    if (Physics2D::NameToLayer(name) >= 0) continue;
    // The message lists the layers that have names, so the author can correct the spelling without
    // looking into the code.
    std::string known;
    for (int i = 0; i < Physics2D::kMaxLayers; ++i)
      if (std::string_view n = Physics2D::LayerToName(i); !n.empty())
        known += (known.empty() ? "" : ", ") + std::string(n);
    return "unknown layer '" + std::string(name) + "' (the layers are " + known + ")";
  }
  return std::nullopt;
}

}  // namespace

FieldSpec LayerMaskField(std::string name, std::string defaultLayers) {
  // Validate runs the check on properties set on a map object, not on the default, so
  // defaultLayers has to name existing layers by itself.
  return {.name = std::move(name),
          .type = TiledPropertyType::String,
          .defaultValue = std::move(defaultLayers),
          .check = LayerListProblem};
}

LayerMask LayerMaskFromNames(std::string_view list) {
  LayerMask m;
  // Each known name sets the bit of its layer: layers 3 and 5 add 8 | 32 = 40. Repeated names
  // change nothing. Unknown names are skipped without a message, since reporting them is the job
  // of LayerListProblem.
  for (std::string_view name : ListNames(list))
    if (const int layer = Physics2D::NameToLayer(name); layer >= 0) m.bits |= 1u << layer;
  return m;
}

// ---- ClassSpec / registry ----

const FieldSpec* ClassSpec::Find(std::string_view field) const {
  for (const auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

void LevelClassRegistry::Register(ClassSpec cls) {
  // The key is copied before cls is moved into the map, so it does not depend on a spec that is
  // being moved from. Registering a name again replaces the earlier spec.
  std::string name = cls.name;
  classes_.insert_or_assign(std::move(name), std::move(cls));
}

const ClassSpec* LevelClassRegistry::Find(std::string_view name) const {
  // The result points into the registry. BuildLevel stores such pointers in its placed objects, so
  // the registry must outlive the LevelBuild.
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

std::vector<const ClassSpec*> LevelClassRegistry::All() const {
  std::vector<const ClassSpec*> out;
  for (const auto& [name, cls] : classes_) out.push_back(&cls);
  return out;
}

namespace {

bool InGroundLayer(const TiledMap& map, int id) {
  // Layers are matched by name and the search goes on through all of them, so several layers may
  // share the ground name.
  for (const TiledLayer& layer : map.layers)
    if (layer.name == kGroundLayerName)
      for (const TiledObject& o : layer.objects)
        if (o.id == id) return true;
  return false;
}

}  // namespace

// Walks layers and objects in map order and stops at the first problem, so an author fixes one at
// a time. Marker and ground objects leave the loop body early; the class, property and
// required-field checks apply to the remaining objects.
std::optional<std::string> LevelClassRegistry::Validate(const TiledMap& map) const {
  for (const TiledLayer& layer : map.layers) {
    const bool ground = layer.name == kGroundLayerName;
    const bool markers = layer.name == kMarkersLayerName;
    for (const TiledObject& o : layer.objects) {
      const std::string where = map.file + ": object " + std::to_string(o.id);
      if (markers) {
        if (!o.className.empty())
          return where + ": the '" + std::string(kMarkersLayerName) +
                 "' layer holds named spots of no class, not a '" + o.className + "'";
        if (o.name.empty())
          return where + ": a spot on the '" + std::string(kMarkersLayerName) +
                 "' layer needs a name";
        continue;
      }
      // Ground is built from its shape, without a class, so class name and properties of a ground
      // object are not checked.
      if (ground) {
        if (auto problem = GroundShapeProblem(o)) return where + ": " + *problem;
        continue;
      }
      if (o.className.empty())
        return where + ": has no class (every object outside the '" +
               std::string(kGroundLayerName) + "' layer needs one)";
      const ClassSpec* cls = Find(o.className);
      if (!cls) return where + ": unknown class '" + o.className + "'";
      if (auto problem = ClassShapeProblem(*cls, o)) return where + ": " + *problem;
      for (const TiledProperty& p : o.properties) {
        const std::string at = where + ": property '" + p.name + "': ";
        const FieldSpec* field = cls->Find(p.name);
        if (!field) return at + "class '" + cls->name + "' has no such field";
        // Types must match without conversion: an int property on a float field is refused. Once
        // this test has passed, an Object property is known to hold a TiledObjectRef, which the
        // std::get below depends on.
        if (AlternativeOf(field->type) != p.value.index() ||
            (field->type == TiledPropertyType::Object) != (p.type == TiledPropertyType::Object))
          return at + "expected " + std::string(TiledPropertyTypeName(field->type)) + ", got " +
                 std::string(TiledPropertyTypeName(p.type));
        if (auto problem = RangeProblem(*field, p.value)) return at + *problem;
        // The field's own check runs after the type and range tests, so it can rely on both.
        if (field->check)
          if (auto problem = field->check(p.value)) return at + *problem;
        if (p.type == TiledPropertyType::Object) {
          // Id 0 is an unset reference and is accepted; any other id must exist in the map.
          const int id = std::get<TiledObjectRef>(p.value).id;
          const TiledObject* target = id != 0 ? map.FindObject(id) : nullptr;
          if (id != 0 && !target)
            return at + "refers to object " + std::to_string(id) + ", which is not in the map";
          // An object of the ground layer is ground whatever class it names.
          const bool ground = target && InGroundLayer(map, id);
          // An empty refersTo allows any target. Otherwise ground is refused even if its class
          // name matches, because BuildLevel does not record ground objects by id and
          // LevelObject::Object would return null. The message can use front() since the list is
          // not empty here.
          if (target && !field->refersTo.empty() &&
              (ground || std::find(field->refersTo.begin(), field->refersTo.end(),
                                   target->className) == field->refersTo.end()))
            return at + "refers to object " + std::to_string(id) + ", which is " +
                   (target->className.empty() ? std::string("no classed object")
                    : ground                  ? std::string("ground")
                                              : "a '" + target->className + "'") +
                   ", not a '" + field->refersTo.front() + "'";
        }
      }
      // The object itself must carry a required property; the default of the field does not count.
      for (const FieldSpec& f : cls->fields)
        if (f.required && !o.Find(f.name))
          return where + ": property '" + f.name + "': required by class '" + cls->name +
                 "' but missing";
    }
  }
  return std::nullopt;
}

std::string LevelClassRegistry::TiledProjectJson() const {
  // ordered_json keeps keys in insertion order, so the written file follows the order of the
  // assignments below.
  nlohmann::ordered_json types = nlohmann::ordered_json::array();
  int id = 1;
  for (const ClassSpec* cls : All()) {
    nlohmann::ordered_json members = nlohmann::ordered_json::array();
    for (const FieldSpec& f : cls->fields) {
      nlohmann::ordered_json m;
      m["name"] = f.name;
      m["type"] = std::string(TiledPropertyTypeName(f.type));
      m["value"] = ValueJson(f.defaultValue);
      members.push_back(std::move(m));
    }
    nlohmann::ordered_json t;
    // Ids count up from 1 in the order All returns, so adding or removing a class can renumber
    // others.
    t["id"] = id++;
    t["name"] = cls->name;
    t["type"] = "class";
    t["color"] = "#ffa0a0a4";
    t["drawFill"] = true;
    t["useAs"] = {"object"};
    t["members"] = std::move(members);
    types.push_back(std::move(t));
  }
  nlohmann::ordered_json project;
  project["automappingRulesFile"] = "";
  project["commands"] = nlohmann::ordered_json::array();
  project["extensionsPath"] = "extensions";
  project["folders"] = {"levels"};
  project["objectTypesFile"] = "";
  project["propertyTypes"] = std::move(types);
  return project.dump(4) + "\n";
}

std::optional<std::string> CheckClassCounts(const TiledMap& map,
                                            const std::vector<ClassCount>& counts) {
  // Each rule counts the objects of all its classes together, outside the ground layer. The
  // minimum is compared with the visible ones and the maximum with all of them, hidden included.
  // With min = max = 1, one visible and one hidden object fail: shown = 1 is enough, but n = 2 is
  // too many.
  for (const ClassCount& rule : counts) {
    std::vector<int> ids;
    int shown = 0;  // a hidden object is built inactive: it cannot be what the map needs
    for (const TiledLayer& layer : map.layers) {
      if (layer.name == kGroundLayerName) continue;
      for (const TiledObject& o : layer.objects)
        if (std::find(rule.classes.begin(), rule.classes.end(), o.className) !=
            rule.classes.end()) {
          ids.push_back(o.id);
          shown += o.visible ? 1 : 0;
        }
    }
    const int n = static_cast<int>(ids.size());
    if (shown >= rule.min && n <= rule.max) continue;
    std::string names;
    for (const std::string& c : rule.classes) names += (names.empty() ? "'" : " or '") + c + "'";
    std::string m = map.file + ": ";
    // If both limits are broken, the shortage is reported. The wording separates no objects at
    // all, hidden ones only, and too few visible ones.
    if (shown < rule.min) {
      m += n == 0       ? "has no " + names + " object"
           : shown == 0 ? "has no visible " + names + " object"
                        : "has " + std::to_string(shown) + " visible " + names + " objects";
      m += " (" + rule.why + "); it needs " + (rule.min == rule.max ? "exactly " : "at least ") +
           std::to_string(rule.min);
    } else {
      m += "has " + std::to_string(n) + " " + names + " objects (" + rule.why + "); it may have ";
      m += rule.max == 0 ? "none" : "at most " + std::to_string(rule.max);
      // Where a single object is allowed, the ids help the author find the extras; beyond eight
      // the list is left out to keep the message short.
      if (rule.max == 1 && n <= 8) {
        m += " (objects";
        for (int id : ids) m += " " + std::to_string(id);
        m += ")";
      }
    }
    return m;
  }
  return std::nullopt;
}

// ---- LevelObject ----

Scene& LevelObject::scene() const {
  return build_.scene();
}

const TiledValue& LevelObject::Value(std::string_view field) const {
  // The object's own property wins over the class default. The result is a reference into the map
  // or the class spec, so it is valid only while those exist.
  if (const TiledProperty* p = source_.Find(field)) return p->value;
  if (const FieldSpec* f = class_.Find(field)) return f->defaultValue;
  // A build function asked for a field its class does not declare: a programming error.
  Log::Error("Level class '" + class_.name + "' reads undeclared field '" + std::string(field) +
             "'");
  // Static, because a reference to it is returned. As a float 0 it makes the typed getters below
  // give their empty result: false, 0, an empty string or null.
  static const TiledValue none = 0.f;
  return none;
}

bool LevelObject::Bool(std::string_view field) const {
  const TiledValue& v = Value(field);
  // The getters test the held type first, so a mismatch gives an empty value where std::get alone
  // would throw.
  return std::holds_alternative<bool>(v) && std::get<bool>(v);
}
int LevelObject::Int(std::string_view field) const {
  const TiledValue& v = Value(field);
  // A float is not truncated: asking for a float field as an int gives 0.
  return std::holds_alternative<int>(v) ? std::get<int>(v) : 0;
}
float LevelObject::Float(std::string_view field) const {
  const TiledValue& v = Value(field);
  if (std::holds_alternative<float>(v)) return std::get<float>(v);
  // Unlike the other getters this one converts: an int 3 reads as 3.0.
  return std::holds_alternative<int>(v) ? static_cast<float>(std::get<int>(v)) : 0.f;
}
std::string LevelObject::String(std::string_view field) const {
  const TiledValue& v = Value(field);
  return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
}
TiledColor LevelObject::Color(std::string_view field) const {
  const TiledValue& v = Value(field);
  return std::holds_alternative<TiledColor>(v) ? std::get<TiledColor>(v) : TiledColor{};
}
GameObject* LevelObject::Object(std::string_view field) const {
  const TiledValue& v = Value(field);
  if (!std::holds_alternative<TiledObjectRef>(v)) return nullptr;
  // Null for an unset reference and for ground or marker objects, which are not recorded. During
  // the build pass the target already exists, but its own build function may not have run yet.
  return build_.ObjectById(std::get<TiledObjectRef>(v).id);
}

LayerMask LevelObject::Mask(std::string_view field) const {
  const TiledValue& v = Value(field);
  const std::string* list = std::get_if<std::string>(&v);
  return list ? LayerMaskFromNames(*list) : LayerMask{};
}

GameObject* LevelBuild::ObjectById(int id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second;
}

// ---- Building ----

namespace {

GameObject& AddGround(Scene& scene, const TiledObject& o, int layer) {
  GameObject& g = scene.CreateObject(o.name.empty() ? "Ground" : o.name);
  g.layer = layer;
  g.tag = "Ground";
  g.transform().SetPosition(Vec3{o.position, 0});
  // Only the rectangle takes the object's rotation. Polygon and polyline points are used as given,
  // and the circle's diameter is size.x, so 2 units wide means radius 1. Visibility is not read,
  // so hidden ground is still built.
  switch (o.shape) {
    case TiledShape::Rectangle:
      g.transform().SetRotation(o.rotation);
      g.AddComponent<BoxCollider2D>(BoxColliderDef{.size = o.size});
      break;
    case TiledShape::Ellipse:
      g.AddComponent<CircleCollider2D>(CircleColliderDef{.radius = o.size.x * 0.5f});
      break;
    case TiledShape::Polygon:
      g.AddComponent<PolygonCollider2D>(PolygonColliderDef{.points = o.points});
      break;
    case TiledShape::Polyline:
      g.AddComponent<EdgeCollider2D>(EdgeColliderDef{.points = o.points});
      break;
    case TiledShape::Point:
      break;  // refused by Validate
  }
  return g;
}

}  // namespace

// Works in two passes: every object is created and recorded first, then the build functions run in
// map order, so one can refer to an object that comes later in the map. It does not open a scene
// build itself; a caller that needs Awake held back until everything is wired must have called
// BeginBuild.
LevelBuild BuildLevel(Scene& scene, const TiledMap& map, const LevelClassRegistry& registry,
                      const std::function<void(GameObject&, const TiledObject&)>& dressGround) {
  LevelBuild build(scene, map);
  for (const TiledLayer& layer : map.layers) {
    if (layer.name == kMarkersLayerName) continue;
    const bool ground = layer.name == kGroundLayerName;
    for (const TiledObject& o : layer.objects) {
      if (ground) {
        GameObject& g = AddGround(scene, o, registry.groundLayer());
        // Called once the collider is in place, so the callback can add to a finished ground
        // object.
        if (dressGround) dressGround(g, o);
        continue;
      }
      const ClassSpec* cls = registry.Find(o.className);
      if (!cls) continue;  // Validate refuses such maps
      GameObject& obj = scene.CreateObject(o.name.empty() ? o.className : o.name);
      obj.transform().SetPosition(Vec3{o.position, 0});
      obj.transform().SetRotation(o.rotation);
      // Deactivated before its build function runs, so components are added to an object that is
      // already inactive.
      if (!o.visible) obj.SetActive(false);
      build.objects_[o.id] = &obj;
      // Keeps pointers into the map and the registry for Link, so neither may be changed or freed
      // while the LevelBuild is in use.
      build.placed_.push_back({&o, cls, &obj});
    }
  }
  for (const LevelBuild::Placed& p : build.placed_) {
    // A class without a build function still leaves its bare, positioned object in the scene.
    if (!p.cls->build) continue;
    // lo lives for this one call and refers to the local build, so a build function must not keep
    // a reference to it.
    LevelObject lo(build, *p.cls, *p.source, *p.object);
    p.cls->build(lo);
  }
  return build;
}

// Runs after BuildLevel has returned, when every build function is done, and passes the context
// that the build pass does not have. It uses the stored object pointers, so it must be called
// while the placed objects are still alive.
void LevelBuild::Link(const LevelContext& context) const {
  for (const Placed& p : placed_) {
    if (!p.cls->link) continue;
    LevelObject lo(*this, *p.cls, *p.source, *p.object, &context);
    p.cls->link(lo);
  }
}

}  // namespace sky

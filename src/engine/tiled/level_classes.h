#pragma once
// Level object classes: what a Tiled object of each class means in the game.
//
// Every class a designer may use in a level map is registered here with its fields (name, Tiled
// property type, default, required) and a build function that adds the class's components. The
// same registry validates maps (skylift --check-levels, and every level load) and writes the Tiled
// project file that shows designers the classes with their fields.
//
// Building a map is two passes: first every object is created and placed, then each class's build
// function runs, so object references (Tiled's "object" properties) resolve whatever the order of
// objects in the file.

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/tiled/tiled.h"

namespace sky {

class Scene;

struct FieldSpec {
  std::string name;
  TiledPropertyType type = TiledPropertyType::Float;
  TiledValue defaultValue = 0.f;
  bool required = false;
  // The values an int or float field accepts.
  double min = std::numeric_limits<double>::lowest();
  double max = std::numeric_limits<double>::max();
};

// What a class makes of its object's shape.
enum class ShapeRule {
  Anchor,            // only the position (and rotation) is used
  Rectangle,         // the rectangle becomes a collider: big enough for the physics
  RectangleOrPoint,  // the same, or a point (a rectangle of no size) for the class's own size
};

class LevelBuild;
struct ClassSpec;

// One object of a class, while its build function runs.
class LevelObject {
 public:
  LevelObject(LevelBuild& build, const ClassSpec& cls, const TiledObject& source,
              GameObject& object)
      : build_(build), class_(cls), source_(source), object_(object) {}

  GameObject& object() const { return object_; }
  const TiledObject& source() const { return source_; }
  Scene& scene() const;

  // Field values: the object's property, else the field's default. Validation has checked types.
  bool Bool(std::string_view field) const;
  int Int(std::string_view field) const;
  float Float(std::string_view field) const;
  std::string String(std::string_view field) const;
  TiledColor Color(std::string_view field) const;
  // The object a reference field names, or null when it is unset (id 0).
  GameObject* Object(std::string_view field) const;

 private:
  const TiledValue& Value(std::string_view field) const;
  LevelBuild& build_;
  const ClassSpec& class_;
  const TiledObject& source_;
  GameObject& object_;
};

struct ClassSpec {
  std::string name;
  std::vector<FieldSpec> fields;
  std::function<void(LevelObject&)> build;  // may be empty for marker classes
  ShapeRule shape = ShapeRule::Anchor;
  const FieldSpec* Find(std::string_view field) const;
};

class LevelClassRegistry {
 public:
  // A second registration of a name replaces the first.
  void Register(ClassSpec cls);
  const ClassSpec* Find(std::string_view name) const;
  std::vector<const ClassSpec*> All() const;  // sorted by name

  // The first problem of a map, as "file: object N: property 'p': what", or nullopt when the map
  // can be built: ground shapes are ones the physics takes, every object outside the ground layer
  // has a registered class and the shape its class needs, every property is a field of its class
  // with the field's type and range, required fields are present, and references name objects of
  // the map.
  std::optional<std::string> Validate(const TiledMap& map) const;

  // The Tiled project file (JSON) that declares every class with its fields and defaults.
  std::string TiledProjectJson() const;

 private:
  std::map<std::string, ClassSpec, std::less<>> classes_;
};

// The objects of one map being built into a scene.
class LevelBuild {
 public:
  LevelBuild(Scene& scene, const TiledMap& map) : scene_(scene), map_(map) {}
  Scene& scene() const { return scene_; }
  const TiledMap& map() const { return map_; }
  GameObject* ObjectById(int id) const;

 private:
  friend void BuildLevel(Scene&, const TiledMap&, const LevelClassRegistry&,
                         const std::function<void(GameObject&, const TiledObject&)>&);
  Scene& scene_;
  const TiledMap& map_;
  std::map<int, GameObject*> objects_;
};

// The layer whose rectangles, polygons, polylines and ellipses become static ground.
inline constexpr std::string_view kGroundLayerName = "Ground";

// How many objects of some classes a map must and may have.
struct ClassCount {
  std::vector<std::string> classes;  // objects of any of these count
  int min = 0;
  int max = std::numeric_limits<int>::max();
  std::string why;  // what the objects are for, for the message: "where the character starts"
};
// The first count a map breaks, as "file: ...", or nullopt.
std::optional<std::string> CheckClassCounts(const TiledMap& map,
                                            const std::vector<ClassCount>& counts);

// Builds a validated map into the scene: ground colliders on the Ground layer (each handed to
// `dressGround`, when given, for its look), then every classed object with its components. Call
// Validate first; a map that fails it must not be built.
void BuildLevel(Scene& scene, const TiledMap& map, const LevelClassRegistry& registry,
                const std::function<void(GameObject&, const TiledObject&)>& dressGround = {});

}  // namespace sky

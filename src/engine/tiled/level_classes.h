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
// objects in the file. A scene builder then adds what stands around the map (the game's character,
// HUD and managers) and calls Link: each class's link step finds its partners there, the way an
// object resolves its references once the whole sector around it exists.

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/object.h"
#include "engine/physics/physics.h"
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
  // The classes an object field may name; empty: any object of the map.
  std::vector<std::string> refersTo = {};
  // A further check of the value (a string field's contents): the problem, or nullopt.
  std::function<std::optional<std::string>(const TiledValue&)> check = {};
};

// A field naming physics layers, "Ground, Box": comma-separated layer names, each one the game
// has named (Physics2D::SetLayerName) by the time a map is validated; empty names no layer. What
// a designer types for a layer mask, read back with LevelObject::Mask.
FieldSpec LayerMaskField(std::string name, std::string defaultLayers);
// The mask a list of layer names makes; unknown names are left out (Validate refuses them).
LayerMask LayerMaskFromNames(std::string_view list);

// What a class makes of its object's shape.
enum class ShapeRule {
  Anchor,            // only the position (and rotation) is used
  Rectangle,         // the rectangle becomes a collider: big enough for the physics
  RectangleOrPoint,  // the same, or a point (a rectangle of no size) for the class's own size
};

class LevelBuild;
struct ClassSpec;

// What a scene builder made around a map, handed to every link step. The engine does not know
// what it holds: the game fills a struct of its own, wraps it here, and its link steps read it
// back as the same type (any other type reads as null). The struct must outlive the Link call.
class LevelContext {
 public:
  LevelContext() = default;
  template <class T>
  explicit LevelContext(const T& value) : value_(&value), type_(&typeid(T)) {}

  template <class T>
  const T* Get() const {
    return type_ && *type_ == typeid(T) ? static_cast<const T*>(value_) : nullptr;
  }

 private:
  const void* value_ = nullptr;
  const std::type_info* type_ = nullptr;
};

// One object of a class, while its build function runs.
class LevelObject {
 public:
  LevelObject(const LevelBuild& build, const ClassSpec& cls, const TiledObject& source,
              GameObject& object, const LevelContext* context = nullptr)
      : build_(build), class_(cls), source_(source), object_(object), context_(context) {}

  GameObject& object() const { return object_; }
  const TiledObject& source() const { return source_; }
  Scene& scene() const;
  // In a link step, the game's context as its own type T; null while building, or for another T.
  template <class T>
  const T* context() const {
    return context_ ? context_->Get<T>() : nullptr;
  }

  // Field values: the object's property, else the field's default. Validation has checked types.
  bool Bool(std::string_view field) const;
  int Int(std::string_view field) const;
  float Float(std::string_view field) const;
  std::string String(std::string_view field) const;
  TiledColor Color(std::string_view field) const;
  // The object a reference field names, or null when it is unset (id 0).
  GameObject* Object(std::string_view field) const;
  // The layers a LayerMaskField names.
  LayerMask Mask(std::string_view field) const;

 private:
  const TiledValue& Value(std::string_view field) const;
  const LevelBuild& build_;
  const ClassSpec& class_;
  const TiledObject& source_;
  GameObject& object_;
  const LevelContext* context_;
};

struct ClassSpec {
  std::string name;
  std::vector<FieldSpec> fields;
  std::function<void(LevelObject&)> build;  // may be empty for marker classes
  ShapeRule shape = ShapeRule::Anchor;
  // Runs after the scene builder has added what stands around the map (LevelBuild::Link), with its
  // context; may be empty for classes that need nothing from outside the map.
  std::function<void(LevelObject&)> link = {};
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
  // the map (of the classes the field names, when it names any).
  std::optional<std::string> Validate(const TiledMap& map) const;

  // The Tiled project file (JSON) that declares every class with its fields and defaults.
  std::string TiledProjectJson() const;

  // The physics layer the ground's colliders go on: the game's own ground layer.
  void SetGroundLayer(int layer) { groundLayer_ = layer; }
  int groundLayer() const { return groundLayer_; }

 private:
  std::map<std::string, ClassSpec, std::less<>> classes_;
  int groundLayer_ = Layers::Default;
};

// The objects of one map built into a scene. It refers to the map and to the registry's classes:
// both must outlive it.
class LevelBuild {
 public:
  LevelBuild(Scene& scene, const TiledMap& map) : scene_(scene), map_(map) {}
  Scene& scene() const { return scene_; }
  const TiledMap& map() const { return map_; }
  GameObject* ObjectById(int id) const;

  // Runs the link step of every classed object, in the map's order, with `context`. Call once,
  // after the scene builder has made what the context names, while the scene is still being built.
  void Link(const LevelContext& context) const;

 private:
  friend LevelBuild BuildLevel(Scene&, const TiledMap&, const LevelClassRegistry&,
                               const std::function<void(GameObject&, const TiledObject&)>&);
  struct Placed {
    const TiledObject* source;
    const ClassSpec* cls;
    GameObject* object;
  };
  Scene& scene_;
  const TiledMap& map_;
  std::map<int, GameObject*> objects_;
  std::vector<Placed> placed_;  // the classed objects, in the map's order
};

// The layer whose rectangles, polygons, polylines and ellipses become static ground.
inline constexpr std::string_view kGroundLayerName = "Ground";
// The layer of a designer's named spots (a place kept for a later class, a note): objects of no
// class, each with a name. Nothing is built from them.
inline constexpr std::string_view kMarkersLayerName = "Markers";

// How many objects of some classes a map must and may have (hidden ones, built inactive, count
// toward the most but not toward the least).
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
// Validate first; a map that fails it must not be built. The result links the objects later.
LevelBuild BuildLevel(Scene& scene, const TiledMap& map, const LevelClassRegistry& registry,
                      const std::function<void(GameObject&, const TiledObject&)>& dressGround = {});

}  // namespace sky

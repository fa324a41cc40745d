/*
 * Turns map files into scenes, and whatever is wrong with a map into a message. ReadGameMap reads
 * a file and has ValidateGameMap check it against the class registry. BuildMapWithRig then builds
 * the objects, adds the rig of character, camera and HUD and links the two, or shows the error
 * screen instead. BuildMapLevel does this for a numbered level, and CheckLevels runs the same
 * reading over the whole level folder without a scene. The checks must stay ahead of the building,
 * which reads properties without testing their types.
 */
#include "scenes/game_levels.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <type_traits>

#include "core/layers.h"
#include "core/level_names.h"
#include "core/scene_index.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "flow/display_time.h"
#include "flow/flow_classes.h"
#include "flow/level_file_watcher.h"
#include "mechanics/mechanics_classes.h"
#include "mechanics/scrolling_backdrop.h"
#include "platform/grid_path_finding.h"
#include "player/desktop_controls.h"
#include "player/player_classes.h"
#include "player/player_lives.h"
#include "player/player_movement.h"
#include "player/shield_row.h"
#include "player/switch_cue.h"
#include "player/touch_controls_visibility.h"
#include "presentation/art/backgrounds.h"
#include "presentation/art/pieces.h"
#include "presentation/level_banner.h"
#include "presentation/screen_fit.h"
#include "scenes/level_rig.h"
#include "scenes/screen_widgets.h"
#include "services/services_classes.h"

namespace sky {
namespace fs = std::filesystem;

// Filled on the first call and shared from then on, so checking and building go by the same set of
// classes. C++ runs the initialiser of a local static once, even if two threads arrive together.
const LevelClassRegistry& GameLevelClasses() {
  static const LevelClassRegistry registry = [] {
    // Maps name layers in their masks: the names must be known before a map is checked.
    RegisterGameLayers();
    LevelClassRegistry r;
    r.SetGroundLayer(Layers::Ground);
    RegisterPlayerClasses(r);
    RegisterMechanicsClasses(r);
    RegisterFlowClasses(r);
    RegisterServicesClasses(r);
    return r;
  }();
  return registry;
}

// The environment variable wins and is taken as it stands, without a look at whether the folder
// exists. Next comes a search upwards from the program's own folder, and last a path relative to
// the working directory.
fs::path AssetsDir() {
  if (const char* env = std::getenv("SKYLIFT_ASSETS"); env && *env) return env;
  if (char* base = SDL_GetBasePath()) {
    fs::path dir = base;
    SDL_free(base);
    // SDL's path ends in a separator, so the first step up only drops that. From /g/out/bin/ the
    // four tries are /g/out/bin/, /g/out/bin, /g/out and /g, which reaches two folders above the
    // program.
    for (int i = 0; i < 4 && !dir.empty(); ++i) {
      if (fs::is_directory(dir / "assets" / "levels")) return dir / "assets";
      // The parent of a root is the root itself, so climbing further would only repeat the same
      // test.
      if (dir == dir.parent_path()) break;
      dir = dir.parent_path();
    }
  }
  return "assets";
}

// Pads the number to two digits: 3 gives level03.tmj and 12 gives level12.tmj. The buffer has room
// for any int.
fs::path LevelMapPath(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.tmj", level);
  return AssetsDir() / "levels" / name;
}

// Tells only that the file exists; it may still fail the checks when it is read.
bool LevelHasMap(int level) {
  return fs::exists(LevelMapPath(level));
}

// Goes by the file name alone, whatever the folder. This decides which set of rules the map is
// checked against and where the error screen's button leads.
bool IsLevelSelectMap(const fs::path& path) {
  return path.filename() == "map.tmj";
}

namespace {

// The first object of these classes placed outside the map's rectangle: a start, goal or
// pedestal out there is a slip of the mouse, and the character would fall past it.
std::optional<std::string> OutsideTheMap(const TiledMap& map,
                                         std::initializer_list<std::string_view> classes) {
  for (const TiledLayer& layer : map.layers) {
    if (layer.name == kGroundLayerName) continue;
    for (const TiledObject& o : layer.objects) {
      if (std::find(classes.begin(), classes.end(), o.className) == classes.end()) continue;
      const Vec2 p = o.position;
      // A position exactly on the border counts as inside.
      if (p.x >= 0 && p.y >= 0 && p.x <= map.sizeInUnits.x && p.y <= map.sizeInUnits.y) continue;
      // Positions here run upwards in units, while the map editor counts pixels down from the top,
      // so y is flipped for the message. On a map 20 units high an object at y = 22 is reported 2
      // units' worth of pixels above the top, as a negative number.
      const Vec2 px = Vec2{p.x, map.sizeInUnits.y - p.y} * kTiledPixelsPerUnit;
      const Vec2 size = map.sizeInUnits * kTiledPixelsPerUnit;
      char buf[160];
      std::snprintf(buf, sizeof buf,
                    "lies outside the map (at %.6g, %.6g px; the map is %.6g x %.6g px)",
                    static_cast<double>(px.x), static_cast<double>(px.y),
                    static_cast<double>(size.x), static_cast<double>(size.y));
      return map.file + ": object " + std::to_string(o.id) + ": the '" + o.className + "' " + buf;
    }
  }
  return std::nullopt;
}

// What the HUD tells a newcomer besides the rig's controls: shields only where something can
// cost one, touch controls out of the way of keys, and a cue for the switch key off a station.
void AddNewcomerHud(Scene& scene, const LevelRig& rig) {
  // Runs after the rig is built, since it takes the character, the HUD and the touch controls from
  // it.
  GameObject& c = *rig.character;
  c.AddComponent<ShieldRow>().lives = c.GetComponent<PlayerLives>();
  auto& touch = c.AddComponent<TouchControlsVisibility>();
  touch.desktop = c.GetComponent<DesktopControls>();
  touch.controls = {rig.driver->earthJoystickObject, rig.driver->moonJoystickObject,
                    rig.driver->earthButtons, rig.driver->moonButtons};
  // The cue is kept by DesktopControls, so a character without that component gets none.
  if (DesktopControls* desktop = c.GetComponent<DesktopControls>())
    desktop->switchCue = AddSwitchCue(scene, *rig.hud);
}

}  // namespace

// Passed to BuildLevel as the way to draw ground. A polygon is drawn from its points and a
// rectangle from its size; any other shape is left without art.
void DressGround(GameObject& ground, const TiledObject& o) {
  if (o.shape == TiledShape::Polygon)
    AddGroundArt(ground, o.points);
  else if (o.shape == TiledShape::Rectangle)
    AddGroundArt(ground, o.size);
}

// Returns the first problem found, or nothing for a good map. The registry's own check has to come
// first, because the pedestal and crate checks further down read properties without testing that
// they are there.
std::optional<std::string> ValidateGameMap(const TiledMap& map, MapKind kind) {
  if (auto problem = GameLevelClasses().Validate(map)) return problem;
  // The two numbers are the fewest and the most objects allowed; the text names them in the
  // message.
  const ClassCount start{{"Player"}, 1, 1, "where the character starts"};
  const ClassCount crates{{"Box", "MapBox"}, 0, kMaxCrates, "movable crates"};
  const ClassCount aliens{{"AlienMovement", "AlienChase", "AlienAI"}, 0, kMaxAliens, "aliens"};
  const ClassCount beams{{"Laser", "LaserSwitch", "RgLasers", "ConnectBox"}, 0, kMaxBeams, "beams"};
  const ClassCount passing{
      {"IgnoreLaserCollision"}, 0, kMaxCrates, "crates that beams let through"};
  // Each station and hint zone puts its own prompt on the HUD.
  const ClassCount stations{{"Switch"}, 0, 32, "gravity switch stations"};
  const ClassCount hints{{"MagnetHint"}, 0, 32, "magnet hint zones"};
  // Every turret adds a bullet a second: hundreds of them stall the frames.
  const ClassCount turrets{{"Turret"}, 0, 32, "turrets"};
  if (kind == MapKind::Level) {
    for (const TiledProperty& p : map.properties) {
      if (p.name != "par") continue;
      const float* f = std::get_if<float>(&p.value);
      const int* i = std::get_if<int>(&p.value);
      // The editor may store the value as a float or as a whole number, and either will do: 45 and
      // 45.5 pass, 0 and -3 are refused. A text value matches neither type and is refused too. A
      // map without 'par' never gets here.
      if (!(f ? *f > 0 : i && *i > 0))
        return map.file +
               ": property 'par' (a good run's time in seconds) must be a number above 0";
    }
    if (auto problem = CheckClassCounts(map, {start,
                                              {{"FinishPoint"}, 1, 16, "the level's goal"},
                                              crates,
                                              aliens,
                                              beams,
                                              passing,
                                              stations,
                                              hints,
                                              turrets}))
      return problem;
    return OutsideTheMap(map, {"Player", "FinishPoint"});
  }
  if (auto problem = CheckClassCounts(map, {start,
                                            {{"LvButton"}, 1, scenes::kLevelCount, "the levels"},
                                            {{"FinishPoint"}, 0, 0, "only levels have a finish"},
                                            crates,
                                            aliens,
                                            stations,
                                            hints}))
    return problem;
  // Every level has one pedestal, and every crate its own saved place.
  if (auto problem = OutsideTheMap(map, {"Player", "LvButton"})) return problem;
  // Both tables keep the id of the object that first claimed a level or key, so the message can
  // name both objects.
  std::map<int, int> pedestals;
  std::map<std::string, int> crateKeys;
  for (const TiledLayer& layer : map.layers)
    for (const TiledObject& o : layer.objects) {
      if (layer.name == kGroundLayerName) break;  // ground, whatever its class says
      const std::string where = map.file + ": object " + std::to_string(o.id) + ": ";
      if (o.className == "LvButton") {
        // Read without a test: this counts on the registry's check having refused a pedestal whose
        // 'myIndex' is missing or not a whole number.
        const int level = std::get<int>(o.Find("myIndex")->value);
        // emplace leaves an existing entry alone and returns it. If objects 12 and 30 both have
        // level 4, the second fails and the message for object 30 points to object 12.
        if (auto [it, fresh] = pedestals.emplace(level, o.id); !fresh)
          return where + "level " + std::to_string(level) + " has a pedestal already (object " +
                 std::to_string(it->second) + ")";
      } else if (o.className == "MapBox") {
        const std::string& key = std::get<std::string>(o.Find("myBoxIndex")->value);
        if (auto [it, fresh] = crateKeys.emplace(key, o.id); !fresh)
          return where + "property 'myBoxIndex': '" + key + "' is the key of object " +
                 std::to_string(it->second) + " already";
      }
    }
  return std::nullopt;
}

// Gives either a map that passed all its checks or the message to show. Both the scenes and
// CheckLevels read through here, so a map that passes the check on disk is held to the same rules
// in the game.
std::variant<TiledMap, std::string> ReadGameMap(const fs::path& path) {
  auto read = ReadTiledMapFile(path);
  if (auto* e = std::get_if<TiledError>(&read)) return e->message;
  TiledMap& map = std::get<TiledMap>(read);
  const MapKind kind = IsLevelSelectMap(path) ? MapKind::LevelSelect : MapKind::Level;
  if (auto problem = ValidateGameMap(map, kind)) return *problem;
  // `map` is a reference into `read`, so without the move the whole map would be copied.
  return std::move(map);
}

namespace {

// A property of a level's own map, or nothing when the level has no readable map or no such
// property. The map is read for the one question; a level scene reads it again to build.
template <typename T>
std::optional<T> LevelMapProperty(int level, std::string_view name) {
  // Does not run the game's checks, so a map that ValidateGameMap would refuse can still give its
  // title. A missing file, an unreadable one and a property of another type all end in nothing,
  // without a message.
  const fs::path path = LevelMapPath(level);
  if (!fs::exists(path)) return std::nullopt;
  auto read = ReadTiledMapFile(path);
  const TiledMap* map = std::get_if<TiledMap>(&read);
  if (!map) return std::nullopt;
  for (const TiledProperty& p : map->properties) {
    if (p.name != name) continue;
    if (const T* value = std::get_if<T>(&p.value)) return *value;
    // Lets a whole number stand for a float, so a 'par' of 45 is read as 45.0. For other types
    // this branch is not compiled.
    if constexpr (std::is_same_v<T, float>)
      if (const int* whole = std::get_if<int>(&p.value)) return static_cast<float>(*whole);
  }
  return std::nullopt;
}

}  // namespace

// Empty means no title; BuildMapLevel then falls back to LevelName.
std::string LevelTitle(int level) {
  return LevelMapProperty<std::string>(level, "title").value_or("");
}

// Tests for a value above 0 again, because LevelMapProperty reads the map without ValidateGameMap.
std::optional<float> LevelParSeconds(int level) {
  const auto par = LevelMapProperty<float>(level, "par");
  if (!par || !(*par > 0)) return std::nullopt;
  return par;
}

// Needs nothing from a map, so it can stand in for any scene whose map failed. The message goes to
// the log as well as on the panel, where it wraps, since it may carry a long file path.
void BuildErrorScreen(Scene& scene, const std::string& message, int backScene,
                      std::string_view heading) {
  Log::Error(message);
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>(CameraDef{.backgroundColor = Color::Hex(0x1A1030)});
  GameObject& canvas = scene.CreateObject("ErrorScreen");
  canvas.AddComponent<Canvas>();
  GameObject& panel = CreateUiObject(scene, "Panel", &canvas.transform(), RectDef::Fill(120));
  panel.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel,
                                     .look = ImageLook::Rounded,
                                     .outlineWidth = 4,
                                     .outlineColor = UiPalette::kAccent});
  GameObject& title = CreateUiObject(scene, "Title", &panel.transform(),
                                     RectDef::Place({0.5f, 1}, {0, -90}, {1400, 100}));
  title.AddComponent<Text>(TextDef{.text = std::string(heading), .fontSize = 64, .bold = true});
  GameObject& text = CreateUiObject(scene, "Message", &panel.transform(), RectDef::Fill(120));
  text.AddComponent<Text>(TextDef{.text = message, .fontSize = 36, .wrap = true});
  Button& back = AddLabelledButton(scene, &panel.transform(), "BackButton",
                                   RectDef::Place({0.5f, 0}, {0, 110}, {420, 130}), "Back");
  // The scene is held by reference, which suits a button that belongs to that scene; the target
  // index is copied, as the parameter is gone by the time of the click.
  back.onClick.AddListener([&scene, backScene] { scene.LoadScene(backScene); });
  // Enter presses Back, and so do Escape and the gamepad's east button.
  AddMenuKeys(canvas, &back, &back);
}

// An empty result means the error screen has already been built into the scene, so the caller
// should add nothing more.
std::optional<LevelRig> BuildMapWithRig(Scene& scene, const fs::path& path) {
  auto read = ReadGameMap(path);
  if (auto* problem = std::get_if<std::string>(&read)) {
    // Out of a broken level the way leads back to the map; out of a broken map, to the title.
    if (IsLevelSelectMap(path))
      BuildErrorScreen(scene, *problem, scenes::kStartupTitle, "The level map could not be loaded");
    else
      BuildErrorScreen(scene, *problem, scenes::kLevelSelect);
    return std::nullopt;
  }
  const TiledMap& map = std::get<TiledMap>(read);
  const LevelClassRegistry& classes = GameLevelClasses();

  LevelRigDef def;
  for (const TiledLayer& layer : map.layers)
    for (const TiledObject& o : layer.objects)
      if (o.className == "Player" && layer.name != kGroundLayerName) {
        // The rig is built from this definition, so the start position and gravity mode are
        // collected before anything is created.
        def.spawn = o.position;
        if (const TiledProperty* p = o.Find("MoonGravityOn"))
          def.startInMoonMode = std::get<bool>(p->value);
      }

  // The order matters: the map's objects are built first, then the rig, and only then does Link
  // run, as its context is made from the rig.
  const LevelBuild level = BuildLevel(scene, map, classes, DressGround);
  const LevelRig rig = BuildLevelRig(scene, def);
  // The camera size is half the view's height: a size of 5 gives a height of 10, and the width is
  // that times the target aspect.
  const float viewHeight = def.cameraSize * 2;
  BuildScrollingBackdrop(scene, *rig.camera,
                         {.viewHeight = viewHeight,
                          .viewWidth = viewHeight * ControllingCameraAspectScript::kTargetAspect,
                          .start = rig.camera->transform().position().xy()});
  LevelRigContext context = LinkContext(rig);
  // Has to be set before Link, which receives this context.
  context.pathFinding = &AttachLevelPathFinding(scene);
  level.Link(LevelContext(context));
  AddNewcomerHud(scene, rig);
  return rig;
}

// False means only that the level has no map file, and nothing has been built. A map that is there
// but broken still gives true, with the error screen in the scene.
bool BuildMapLevel(Scene& scene, int buildIndex, const MapLevelOptions& options) {
  // Build indices run one ahead of the map numbers: index 5 loads level04.tmj.
  const fs::path path = LevelMapPath(buildIndex - 1);
  if (!fs::exists(path)) return false;
  if (options.reloadOnChange) WatchLevelFile(scene, path, buildIndex);  // the error screen too
  if (auto rig = BuildMapWithRig(scene, path)) {
    const int level = scenes::BuildIndexToLevel(buildIndex);
    rig->clock->WhichLIsIt = level;
    const std::string title = LevelTitle(level);
    AddLevelBanner(scene, *rig->hud, level, title.empty() ? std::string(LevelName(level)) : title);
  }
  return true;
}

// The problem comes back as the result and the report goes into `out`. It stops at the first bad
// map, so `out` then holds the ok lines of the maps before it and no total. The level-select map
// lies within the same search and is checked by its own rules if present.
std::optional<std::string> CheckLevels(std::string& out) {
  const fs::path dir = AssetsDir() / "levels";
  if (!fs::is_directory(dir)) return "no level folder at " + dir.string();
  std::vector<fs::path> maps;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".tmj") maps.push_back(entry.path());
  // A directory is listed in no particular order; sorting keeps the report, and which problem is
  // met first, the same from run to run.
  std::sort(maps.begin(), maps.end());
  for (const fs::path& path : maps) {
    auto read = ReadGameMap(path);
    if (auto* problem = std::get_if<std::string>(&read)) return *problem;
    out += "ok " + path.string() + "\n";
  }
  out += std::to_string(maps.size()) + " maps checked\n";
  return std::nullopt;
}

}  // namespace sky

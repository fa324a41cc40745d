// The corpus of broken maps: every map here was once accepted and then crashed, hung or could not
// be played, or is one step past a limit. Each goes through the real reader, the game's checks and
// the scene build: --check-levels names the problem, the scene shows it on the error screen, and
// the other maps beside it still build and play. The accepted ones at the end sit on the limits.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/map_sandbox.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using test_support::BuildAndPlay;
using test_support::MapSandbox;

// Reads one corpus file whole. A file that is missing or empty is reported by name, but only as a
// non-fatal failure: gtest's ASSERT macros need a function returning void. The caller then carries
// on with an empty string.
std::string Fixture(const std::string& name) {
  std::ifstream in(fs::path(SKYLIFT_SOURCE_DIR) / "tests" / "scenes" / "map_corpus" / name);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

// Cases too large to keep as files, made from the small level.
std::string NestedGroups(int depth) {
  // The groups are added to a level that already has its own layers, so the result stays playable
  // while the nesting is within the limits. That is what lets the 30-group case be accepted.
  std::string level = Fixture("level-edges.tmj");
  const std::string key = "\"layers\": [";
  // The spot just past the bracket of the first "layers" list. The key has to stand in the file
  // exactly so, spacing included.
  const size_t at = level.find(key) + key.size();
  std::string open, close;
  // Each group adds two levels of JSON nesting, its object and its list, on top of the two already
  // open. Forty groups make 82 levels, under the 256 allowed, so the group limit of 32 answers;
  // 20,000 make some 40,000, and the nesting limit answers first.
  for (int i = 0; i < depth; ++i) {
    open += R"({"type": "group", "name": "g", "layers": [)";
    close += "]}";
  }
  // The innermost group is left with an empty list. The comma joins the new group to the layer
  // that follows, so the file's own list must not be empty.
  return level.insert(at, open + close + ",");
}

// Puts `count` copies of one object in front of object 12, in the same list. `makeOne` holds the
// object's fields without braces or id. The file's own objects stay and count towards the limits:
// 62 added crates are reported as 65.
std::string WithObjects(const std::string& makeOne, int count) {
  std::string level = Fixture("level-edges.tmj");
  const std::string key = R"({"id": 12, )";
  // Ids run up from 1000, so 2000 objects take 1000 to 2999. Every object ends in a comma, which
  // is valid only because object 12 comes after the last one.
  std::string objects;
  for (int i = 0; i < count; ++i)
    objects += R"({"id": )" + std::to_string(1000 + i) + ", " + makeOne + "},\n";
  return level.insert(level.find(key), objects);
}

// Round ground outlines of `corners` corners each, one beside the other.
std::string WithGround(int count, int corners) {
  // The outlines go in front of object 2, in the same list. Two limits are tested apart: 70
  // outlines of 60 corners stay under 64 points each but make 4200 together, over 4096; one
  // outline of 65 breaks only the limit for a single polygon.
  std::string level = Fixture("level-edges.tmj");
  const std::string key = R"({"id": 2, )";
  std::string objects;
  for (int i = 0; i < count; ++i) {
    std::string points;
    for (int k = 0; k < corners; ++k) {
      // `k` stops short of `corners`, so the last point does not repeat the first. With 4 corners
      // the angles are 0, 90, 180 and 270 degrees.
      const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(corners);
      points += (k ? ", " : "") + std::string(R"({"x": )") + std::to_string(8 * std::cos(a)) +
                R"(, "y": )" + std::to_string(8 * std::sin(a)) + "}";
    }
    // The outlines are 16 px across and set 20 px apart, which leaves a gap of 4 px, so neighbours
    // do not touch.
    objects += R"({"id": )" + std::to_string(1000 + i) + R"(, "x": )" + std::to_string(20 * i) +
               R"(, "y": 100, "polygon": [)" + points + "]},\n";
  }
  return level.insert(level.find(key), objects);
}

struct Case {
  // Also picks the map's kind: a name starting with "map-" is written as the level-select map, any
  // other as a level. Names of made cases must keep to this too.
  std::string name;
  // A function rather than the text, so that a map is made only when its turn comes, and a fixture
  // that fails to load is reported under that case's name.
  std::function<std::string()> text;
  std::string expected;  // a part of the message; empty: the map is accepted
};

// The file name becomes the case's name, and so decides its kind. The lambda keeps its own copy of
// `file`, as it runs long after this call has returned.
Case File(const std::string& file, std::string expected) {
  return {file, [file] { return Fixture(file); }, std::move(expected)};
}

TEST(MapCorpus, EveryMapIsRefusedWithItsProblemOrBuildsAndPlays) {
  const Case cases[] = {
      File("level-number-overflow.tmj", "level01.tmj: line 10: the number 1e99999 is too large"),
      File("level-ground-too-thin.tmj",
           "level01.tmj: object 1: the ground rectangle is 640 px x 0.001 px; the physics needs "
           "at least 0.64 px each way"),
      File("level-object-too-tall.tmj",
           "level01.tmj: object 1: field 'height' is 1e+39 px; it must lie between 0 and 32768 px"),
      File("level-rotation-huge.tmj", "object 1: field 'rotation' is 1e+39 degrees"),
      File("level-tile-height-huge.tmj", "field 'tileheight' is 100000000; it must lie between"),
      File("level-map-width-huge.tmj", "field 'width' is 2147483647; it must lie between"),
      File("level-map-too-large.tmj", "the map is 64000 x 320 px; it may be at most 32768 px"),
      File("level-object-far-away.tmj", "object 10: field 'x' is 1000000 px"),
      File("level-no-finish.tmj",
           "level01.tmj: has no 'FinishPoint' object (the level's goal); it needs at least 1"),
      File("level-no-player.tmj",
           "level01.tmj: has no 'Player' object (where the character starts); it needs exactly 1"),
      File("level-finish-hidden.tmj",
           "level01.tmj: has no visible 'FinishPoint' object (the level's goal); it needs at least "
           "1"),
      File("level-player-outside.tmj",
           "level01.tmj: object 10: the 'Player' lies outside the map "
           "(at -64, 256 px; the map is 640 x 320 px)"),
      File("level-two-players.tmj",
           "has 2 'Player' objects (where the character starts); it may "
           "have at most 1 (objects 10 12)"),
      File("level-polygon-flat.tmj",
           "object 2: the ground polygon needs at least 3 distinct, non-collinear points"),
      File("level-polygon-pinched.tmj",
           "object 2: the ground polygon has a part too thin for the physics"),
      File("level-polygon-crossing.tmj", "object 2: the ground polygon crosses itself"),
      File("level-circle-tiny.tmj", "object 2: the ground circle is 0.1 px x 0.1 px"),
      File("level-polyline-tiny.tmj",
           "object 2: the ground polyline needs a segment of at least 0.64 px"),
      File("level-box-flat.tmj", "object 12: a 'Box' is 32 px x 0 px"),
      File("level-box-polygon.tmj",
           "object 12: a 'Box' is drawn as a rectangle (or a point for its usual size)"),
      File("level-hint-point.tmj", "object 12: a 'MagnetHint' is drawn as a rectangle"),
      File("level-integer-overflow.tmj",
           "object 11: property 'rotationSpeed': the integer 99999999999 is out of range"),
      File("level-speed-out-of-range.tmj",
           "object 11: property 'rotationSpeed': 50000 is out of range (-36000 to 36000)"),
      File("level-float-overflow.tmj",
           "object 11: property 'rotationSpeed': the number 1e+39 is out of range"),
      {"20,000 nested group layers", [] { return NestedGroups(20000); },
       "nests deeper than 256 levels of arrays and objects"},
      {"40 nested group layers", [] { return NestedGroups(40); },
       "group layers nest more than 32 deep"},
      {"2,000 overlapping crates",
       [] {
         // All on one spot, and over two limits at once: 64 crates and 1024 objects in a layer.
         // The layer's limit is the one expected to answer.
         return WithObjects(R"("type": "Box", "x": 128, "y": 256, "width": 32, "height": 32)",
                            2000);
       },
       "layer 'Objects': the map has more than 1024 objects"},
      {"65 crates",
       [] { return WithObjects(R"("type": "Box", "point": true, "x": 128, "y": 256)", 62); },
       "has 65 'Box' or 'MapBox' objects (movable crates); it may have at most 64"},
      {"33 aliens on one spot",
       [] { return WithObjects(R"("type": "AlienChase", "point": true, "x": 128, "y": 256)", 33); },
       "has 33 'AlienMovement' or 'AlienChase' or 'AlienAI' objects (aliens); it may have at most "
       "32"},
      {"33 turrets",
       [] { return WithObjects(R"("type": "Turret", "point": true, "x": 128, "y": 256)", 33); },
       "has 33 'Turret' objects (turrets); it may have at most 32"},
      {"70 ground polygons of 60 corners", [] { return WithGround(70, 60); },
       "the map's polygons and polylines have more than 4096 points together"},
      {"a ground polygon of 65 corners", [] { return WithGround(1, 65); },
       "object 1000: the polygon has 65 points; at most 64 are allowed"},
      {"a title of 5,000 letters",
       [] {
         std::string level = Fixture("level-edges.tmj");
         // Swaps the first "Fixture" in the file, 7 letters, for 5000. The message counts exactly
         // 5000 bytes, so that word must be the whole title.
         return level.replace(level.find("Fixture"), 7, std::string(5000, 'A'));
       },
       "property 'title': the text is 5000 bytes long; at most 4096 are allowed"},
      File("map-level-number.tmj",
           "map.tmj: object 12: property 'myIndex': -2147483648 is out of range (1 to 15)"),
      File("map-number-overflow.tmj", "map.tmj: line 12: the number 384e99999 is too large"),
      File("map-no-pedestal.tmj", "map.tmj: has no 'LvButton' object (the levels)"),
      File("map-pedestal-twice.tmj", "map.tmj: object 12: level 1 has a pedestal already"),
      File("map-crate-keys-twice.tmj",
           "map.tmj: object 14: property 'myBoxIndex': 'A' is the key of object 13 already"),
      File("map-finish.tmj",
           "has 1 'FinishPoint' objects (only levels have a finish); it may "
           "have none"),
      File("level-edges.tmj", ""),
      {"60 crates",
       [] { return WithObjects(R"("type": "Box", "point": true, "x": 128, "y": 256)", 61); }, ""},
      {"30 nested group layers", [] { return NestedGroups(30); }, ""},
      File("map-edges.tmj", ""),
  };
  MapSandbox sandbox;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MapKind kind = c.name.starts_with("map-") ? MapKind::LevelSelect : MapKind::Level;
    // Every case starts afresh, because the map of the other kind is expected to work below: a
    // level broken by one case must not still be there when a "map-" case runs.
    sandbox.Reset();
    sandbox.Write(kind, c.text());
    std::string report;
    const auto problem = CheckLevels(report);
    const auto built = BuildAndPlay(kind, 30);
    // The map beside it: a broken level leaves the level-select map (which reads every level's
    // title) working, and a broken level-select map leaves the levels working.
    const auto other =
        BuildAndPlay(kind == MapKind::Level ? MapKind::LevelSelect : MapKind::Level, 2);
    // Checked before the cases part ways, so it holds beside accepted maps as well as refused
    // ones.
    EXPECT_FALSE(other.errorScreen) << other.message;
    EXPECT_EQ(other.firstError, "");
    // Accepted maps must pass all three: the check, the build and the play without a logged error.
    // They leave here, since the rest needs a problem to read.
    if (c.expected.empty()) {
      EXPECT_FALSE(problem) << *problem;
      EXPECT_FALSE(built.errorScreen) << built.message;
      EXPECT_EQ(built.firstError, "");
      continue;
    }
    // Fatal because the lines below read `*problem`. It leaves the whole test, so the cases after
    // this one do not run.
    ASSERT_TRUE(problem) << "accepted, expected: " << c.expected;
    // A part is enough here, as the full message begins with the sandbox's path; the next check
    // covers that beginning.
    EXPECT_NE(problem->find(c.expected), std::string::npos) << *problem;
    EXPECT_TRUE(problem->starts_with(sandbox.PathOf(kind).string() + ": ")) << *problem;
    EXPECT_TRUE(built.errorScreen);
    // The whole text must match, so the player sees the same message that --check-levels gives.
    EXPECT_EQ(built.message, *problem);
  }
}

}  // namespace
}  // namespace sky

// A mutation fuzzer of the map reader and the level build. Each case takes one of the game's maps
// or of the broken-map corpus, changes it a few times (numbers swapped for extreme ones, objects
// copied hundreds of times, layers nested, shapes, classes and properties changed, bytes flipped)
// and runs it as the game does. The map must either be refused with a message that names its file
// (and then shows on the error screen), or be accepted and then build and play a few frames in a
// headless scene without logging an error. A case running for over ten seconds stops the run.
//
// `make test` runs a fixed number of cases from a fixed seed. `make fuzz` runs for as long as
// asked; the environment steers it:
//   SKYLIFT_FUZZ_SECONDS  run for this many seconds instead of the fixed number of cases
//   SKYLIFT_FUZZ_SEED     the first case's seed (default 1); case i uses seed + i
//   SKYLIFT_FUZZ_DIR      where the cases are written and kept (default: a temporary folder)
// A failing map is kept as <dir>/failures/seed-N.tmj; SKYLIFT_FUZZ_SECONDS=0 with
// SKYLIFT_FUZZ_SEED=N and SKYLIFT_FUZZ_CASES=1 replays it. A crash leaves the case in <dir>/levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/map_sandbox.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::BuildAndPlay;
using test_support::MapSandbox;

constexpr int kDefaultCases = 160;
constexpr int kFrames = 20;
constexpr double kHangSeconds = 10;

struct Seed {
  std::string name;
  std::string text;
  MapKind kind;
  bool good = false;  // accepted as it is
};

std::vector<Seed> Seeds() {
  std::vector<Seed> seeds;
  auto add = [&](const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".tmj") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string name = f.filename().string();
      const bool map = name == "map.tmj" || name.starts_with("map-");
      seeds.push_back({name, text.str(), map ? MapKind::LevelSelect : MapKind::Level});
    }
  };
  add(fs::path(SKYLIFT_SOURCE_DIR) / "assets" / "levels");
  add(fs::path(SKYLIFT_SOURCE_DIR) / "tests" / "scenes" / "map_corpus");
  return seeds;
}

class Mutator {
 public:
  explicit Mutator(uint64_t seed) : rng_(seed) {}

  std::string Mutate(const std::string& text) {
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_discarded()) {
      const int steps = Chance(0.6) ? 1 : Range(2, 4);
      for (int i = 0; i < steps; ++i) MutateJson(doc);
      std::string out = doc.dump(Chance(0.5) ? -1 : 1);
      if (Chance(0.15)) MutateText(out);
      return out;
    }
    std::string out = text;
    MutateText(out);
    return out;
  }

 private:
  int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(Range(0, static_cast<int>(v.size()) - 1))];
  }

  json Interesting() {
    static const std::vector<json> values = {0,
                                             -0.0,
                                             1,
                                             -1,
                                             0.001,
                                             0.3,
                                             0.64,
                                             0.65,
                                             1e-39,
                                             1e-45,
                                             31.99,
                                             32,
                                             359.9,
                                             360,
                                             361,
                                             -360.5,
                                             1e39,
                                             -1e39,
                                             3.4e38,
                                             1e300,
                                             32768,
                                             32769,
                                             65536,
                                             65536.5,
                                             100000000,
                                             2147483647,
                                             -2147483648,
                                             2147483648.0,
                                             4294967296LL,
                                             9223372036854775807LL,
                                             18446744073709551615ULL,
                                             15,
                                             16,
                                             "",
                                             "x",
                                             "#ff00ff",
                                             true,
                                             false,
                                             nullptr,
                                             json::array(),
                                             json::object()};
    return Pick(values);
  }

  // Every value in the document, outermost first, with the container holding it.
  struct Node {
    json* value;
    json* parent;
    std::string key;  // in an object
    size_t index;     // in an array
  };
  std::vector<Node> Nodes(json& doc) {
    std::vector<Node> out{{&doc, nullptr, {}, 0}};
    for (size_t i = 0; i < out.size() && out.size() < 200000; ++i) {
      json* v = out[i].value;
      if (v->is_object()) {
        for (auto it = v->begin(); it != v->end(); ++it) out.push_back({&*it, v, it.key(), 0});
      } else if (v->is_array()) {
        for (size_t k = 0; k < v->size(); ++k) out.push_back({&(*v)[k], v, {}, k});
      }
    }
    return out;
  }
  // Objects of object layers (anything with an "id" inside an "objects" array).
  std::vector<json*> MapObjects(json& doc) {
    std::vector<json*> out;
    for (const Node& n : Nodes(doc))
      if (n.value->is_object() && n.value->contains("id") && n.parent && n.parent->is_array())
        out.push_back(n.value);
    return out;
  }
  std::vector<json*> ObjectLists(json& doc) {
    std::vector<json*> out;
    for (const Node& n : Nodes(doc))
      if (n.key == "objects" && n.value->is_array()) out.push_back(n.value);
    return out;
  }
  int64_t MaxId(json& doc) {
    int64_t id = 0;
    for (json* o : MapObjects(doc))
      if ((*o)["id"].is_number_integer()) id = std::max(id, (*o)["id"].get<int64_t>());
    return id;
  }

  json StarPolygon() {
    const int n = Chance(0.1) ? Range(200, 300) : Range(3, 12);
    const double scale = Pick(std::vector<double>{0.02, 0.1, 1, 8, 64, 400});
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back(std::uniform_real_distribution<>(0, 6.2832)(rng_));
    std::sort(angles.begin(), angles.end());
    json pts = json::array();
    for (double a : angles) {
      const double r = scale * std::uniform_real_distribution<>(Chance(0.2) ? 0.001 : 0.3, 1)(rng_);
      pts.push_back({{"x", r * std::cos(a)}, {"y", r * std::sin(a)}});
    }
    if (Chance(0.3)) std::shuffle(pts.begin(), pts.end(), rng_);
    if (Chance(0.2)) pts.push_back(pts[0]);
    if (Chance(0.3) && n > 3) {
      // Pinch: one corner all but onto another, not its neighbour (Box2D welds such pairs).
      const size_t a = static_cast<size_t>(Range(0, n - 1));
      const size_t b = (a + static_cast<size_t>(Range(2, n - 2))) % static_cast<size_t>(n);
      const double gap = Pick(std::vector<double>{0, 0.01, 0.05, 0.08, 0.1, 0.2});
      pts[b] = {{"x", pts[a]["x"].get<double>() + gap}, {"y", pts[a]["y"].get<double>()}};
    }
    return pts;
  }

  void MutateJson(json& doc) {
    switch (Range(0, 10)) {
      case 0:
      case 1: {  // an extreme number, or any value, in place of a number
        std::vector<json*> numbers;
        for (const Node& n : Nodes(doc))
          if (n.value->is_number()) numbers.push_back(n.value);
        if (!numbers.empty()) *Pick(numbers) = Interesting();
        break;
      }
      case 2: {  // scale a number
        std::vector<json*> numbers;
        for (const Node& n : Nodes(doc))
          if (n.value->is_number()) numbers.push_back(n.value);
        if (numbers.empty()) break;
        json* v = Pick(numbers);
        *v = v->get<double>() * Pick(std::vector<double>{0, 1e-3, 0.01, 0.5, 2, 100, 1e4, -1});
        break;
      }
      case 3: {  // remove a value
        std::vector<Node> nodes = Nodes(doc);
        if (nodes.size() < 2) break;
        const Node n = nodes[static_cast<size_t>(Range(1, static_cast<int>(nodes.size()) - 1))];
        if (n.parent->is_object())
          n.parent->erase(n.key);
        else
          n.parent->erase(n.index);
        break;
      }
      case 4: {  // copy an object many times, with fresh ids
        std::vector<json*> lists = ObjectLists(doc);
        if (lists.empty()) break;
        json* list = Pick(lists);
        if (list->empty()) break;
        const json one = (*list)[static_cast<size_t>(Range(0, static_cast<int>(list->size()) - 1))];
        const int copies = Pick(std::vector<int>{1, 2, 10, 70, 300, 2000});
        int64_t id = std::min<int64_t>(MaxId(doc), INT32_MAX);
        for (int i = 0; i < copies; ++i) {
          json c = one;
          if (c.is_object()) c["id"] = ++id;
          list->push_back(std::move(c));
        }
        break;
      }
      case 5: {  // nest the layers in groups
        if (!doc.is_object() || !doc.contains("layers")) break;
        json layers = doc["layers"];
        const int depth = Pick(std::vector<int>{1, 5, 31, 32, 33, 300});
        for (int i = 0; i < depth; ++i)
          layers = json::array({{{"type", "group"}, {"name", "g"}, {"layers", std::move(layers)}}});
        doc["layers"] = std::move(layers);
        break;
      }
      case 6: {  // another class
        std::vector<json*> objects = MapObjects(doc);
        if (objects.empty()) break;
        static const std::vector<std::string> classes = {
            "Player",   "FinishPoint", "Box", "Switch", "MagnetHint",
            "LvButton", "MapBox",      "",    "Wizard"};
        (*Pick(objects))[Chance(0.5) ? "type" : "class"] = Pick(classes);
        break;
      }
      case 7: {  // another shape
        std::vector<json*> objects = MapObjects(doc);
        if (objects.empty()) break;
        json& o = *Pick(objects);
        for (const char* k : {"point", "ellipse", "polygon", "polyline"}) o.erase(k);
        const double w = Pick(std::vector<double>{0, 0.001, 0.5, 0.64, 16, 320, 40000});
        switch (Range(0, 4)) {
          case 0:
            o["point"] = true;
            break;
          case 1:
            o["ellipse"] = true;
            o["width"] = w;
            o["height"] = Chance(0.8) ? w : w * 2;
            break;
          case 2:
            o["polygon"] = StarPolygon();
            break;
          case 3:
            o["polyline"] = StarPolygon();
            break;
          default:
            o["width"] = w;
            o["height"] = Pick(std::vector<double>{0, 0.001, 0.5, 0.64, 16, 320, 40000});
            o["rotation"] = Pick(std::vector<double>{0, 15, 45, 90, 359.99, 360, -180});
        }
        break;
      }
      case 8: {  // a property the classes know, of any type
        std::vector<json*> objects = MapObjects(doc);
        if (objects.empty()) break;
        json& o = *Pick(objects);
        static const std::vector<std::string> names = {
            "myIndex", "myBoxIndex", "rotationSpeed", "scaleSpeed", "MoonGravityOn", "title", "x"};
        static const std::vector<std::string> types = {"int",    "float", "bool", "string",
                                                       "object", "color", "file", "class"};
        json p = {{"name", Pick(names)}, {"type", Pick(types)}, {"value", Interesting()}};
        if (Chance(0.5) && p["type"] == "int") p["value"] = Range(-3, 20);
        if (!o.contains("properties") || !o["properties"].is_array())
          o["properties"] = json::array();
        o["properties"].push_back(std::move(p));
        break;
      }
      case 9: {  // a value of another kind
        std::vector<Node> nodes = Nodes(doc);
        if (nodes.size() < 2) break;
        *nodes[static_cast<size_t>(Range(1, static_cast<int>(nodes.size()) - 1))].value =
            Interesting();
        break;
      }
      default: {  // an object moves to another layer (into the ground, or out of it)
        std::vector<json*> lists = ObjectLists(doc);
        if (lists.size() < 2) break;
        json* from = Pick(lists);
        json* to = Pick(lists);
        if (from == to || from->empty()) break;
        const size_t i = static_cast<size_t>(Range(0, static_cast<int>(from->size()) - 1));
        to->push_back((*from)[i]);
        from->erase(i);
      }
    }
  }

  void MutateText(std::string& s) {
    if (s.empty()) return;
    const size_t at = static_cast<size_t>(Range(0, static_cast<int>(s.size()) - 1));
    switch (Range(0, 4)) {
      case 0:
        s[at] = static_cast<char>(Range(0, 255));
        break;
      case 1:
        s.erase(at, static_cast<size_t>(Range(1, 16)));
        break;
      case 2:
        s.resize(at);
        break;
      case 3: {  // a huge exponent after a digit
        const size_t digit = s.find_first_of("0123456789", at);
        if (digit != std::string::npos) s.insert(digit + 1, Chance(0.5) ? "e99999" : "e-99999");
        break;
      }
      default:
        s.insert(at, Pick(std::vector<std::string>{"[", "{", "\"", ",", "]", "}", "\\u0000"}));
    }
  }

  std::mt19937_64 rng_;
};

// Stops the process when one case runs too long, naming it.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Watch(); }) {}
  ~Watchdog() {
    done_ = true;
    thread_.join();
  }
  void Begin(const std::string& what) {
    {
      std::lock_guard lock(mutex_);
      what_ = what;
    }
    started_ = Now();
  }
  void End() { started_ = -1; }

 private:
  static double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Watch() {
    while (!done_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const double started = started_;
      if (started >= 0 && Now() - started > kHangSeconds) {
        std::lock_guard lock(mutex_);
        std::fprintf(stderr, "map fuzz: %s ran for over %.0f s\n", what_.c_str(), kHangSeconds);
        std::abort();
      }
    }
  }
  std::atomic<bool> done_{false};
  std::atomic<double> started_{-1};
  std::mutex mutex_;
  std::string what_;
  std::thread thread_;
};

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

TEST(MapFuzz, MutatedMapsAreRefusedByNameOrBuildAndPlay) {
  const uint64_t firstSeed = Env("SKYLIFT_FUZZ_SEED") ? std::stoull(Env("SKYLIFT_FUZZ_SEED")) : 1;
  const double seconds = Env("SKYLIFT_FUZZ_SECONDS") ? std::stod(Env("SKYLIFT_FUZZ_SECONDS")) : 0;
  const int cases = Env("SKYLIFT_FUZZ_CASES") ? std::stoi(Env("SKYLIFT_FUZZ_CASES"))
                    : seconds > 0             ? std::numeric_limits<int>::max()
                                              : kDefaultCases;
  const fs::path keep = Env("SKYLIFT_FUZZ_DIR") ? fs::path(Env("SKYLIFT_FUZZ_DIR")) : fs::path();
  MapSandbox sandbox(keep);
  std::vector<Seed> seeds = Seeds();
  std::vector<const Seed*> good, bad;
  for (Seed& s : seeds) {
    sandbox.Reset();
    s.good = std::holds_alternative<TiledMap>(ReadGameMap(sandbox.Write(s.kind, s.text)));
    (s.good ? good : bad).push_back(&s);
  }
  ASSERT_FALSE(good.empty());
  ASSERT_FALSE(bad.empty());
  std::printf("map fuzz: seed %llu, cases in %s\n", static_cast<unsigned long long>(firstSeed),
              sandbox.dir().c_str());
  std::fflush(stdout);

  Log::SetConsoleEcho(false);
  Watchdog watchdog;
  const auto start = std::chrono::steady_clock::now();
  int run = 0, accepted = 0, failures = 0;
  double slowest = 0;
  uint64_t slowestSeed = 0;
  for (int i = 0; i < cases && failures < 10; ++i) {
    if (seconds > 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
      break;
    const uint64_t seed = firstSeed + static_cast<uint64_t>(i);
    Mutator mutator(seed);
    // Mostly maps that work, so that mutations reach the build; now and then a broken one.
    const std::vector<const Seed*>& pool = seed % 5 == 0 ? bad : good;
    const Seed& from = *pool[(seed / 5) % pool.size()];
    const std::string text = mutator.Mutate(from.text);
    sandbox.Reset();
    const fs::path path = sandbox.Write(from.kind, text);
    watchdog.Begin("seed " + std::to_string(seed) + " (from " + from.name + ")");
    const auto caseStart = std::chrono::steady_clock::now();

    std::string failure;
    auto read = ReadGameMap(path);
    if (auto* problem = std::get_if<std::string>(&read)) {
      if (!problem->starts_with(path.string() + ": "))
        failure = "refused without naming the file: " + *problem;
      else if (seed % 8 == 0) {
        const auto built = BuildAndPlay(from.kind, 1);
        if (!built.errorScreen || built.message != *problem)
          failure = "refused, but the error screen shows '" + built.message + "'";
      }
    } else {
      ++accepted;
      const auto built = BuildAndPlay(from.kind, kFrames);
      if (built.errorScreen)
        failure = "accepted, but the scene shows the error screen: " + built.message;
      else if (!built.firstError.empty())
        failure = "accepted, but building or playing it logs: " + built.firstError;
    }
    watchdog.End();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - caseStart).count();
    if (took > slowest) {
      slowest = took;
      slowestSeed = seed;
    }
    ++run;
    if (failure.empty()) continue;
    ++failures;
    const fs::path saved = sandbox.dir() / "failures" / ("seed-" + std::to_string(seed) + ".tmj");
    fs::create_directories(saved.parent_path());
    std::ofstream(saved, std::ios::binary) << text;
    ADD_FAILURE() << "seed " << seed << " (from " << from.name << "): " << failure << "\n  kept as "
                  << saved.string();
  }
  Log::SetConsoleEcho(true);
  std::printf("map fuzz: %d cases, %d accepted, %d failed; the slowest took %.2f s (seed %llu)\n",
              run, accepted, failures, slowest, static_cast<unsigned long long>(slowestSeed));
  // The mutations must reach the build, not only the reader's refusals.
  if (run >= 100) {
    EXPECT_GT(accepted, run / 20);
  }
}

}  // namespace
}  // namespace sky

// The game killed outright at random moments of scripts that save all the time (an economy
// journey: coins, a purchase, skins; a level played through: times, progress, the map). Whatever
// the moment, the store reopened afterwards must hold a state the game leaves at the end of some
// frame: never a torn frame, never a mix no frame wrote, and nothing set aside as damaged. The
// states come from the same script played in-process, frame by frame (runs are deterministic).
//
// `make test` kills a few runs; SKYLIFT_CRASH_KILLS raises the count (`make soak`).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "presentation/save_notice.h"
#include "scenes/scene_list.h"
#include "support/child_process.h"
#include "support/local_account.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using test_support::Child;

int Kills() {
  const char* v = std::getenv("SKYLIFT_CRASH_KILLS");
  return v ? std::max(1, std::atoi(v)) : 6;
}

struct Dir {
  fs::path path;
  explicit Dir(int n) {
    path = fs::temp_directory_path() /
           ("skylift-crash-" + std::to_string(::getpid()) + "-" + std::to_string(n));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Dir() { fs::remove_all(path); }
  bool anythingSetAside() const {
    for (const auto& e : fs::directory_iterator(path))
      if (e.path().filename().string().find("corrupt") != std::string::npos) return true;
    return false;
  }
};

// Every state the store holds at a frame boundary of the script, from a fresh store.
std::set<std::string> FrameBoundaryStates(const std::string& script, int& frames) {
  AppOptions o;
  o.headless = true;
  o.memoryStore = true;
  o.seed = 1;
  o.scriptPath = script;
  AppContent content;
  content.scenes = BuildSceneList();
  // The game's account, as the binary has it: the script answers its sign-in question.
  const testing::LocalAccountForRun account;
  content.onStart = [](Scene& scene) {
    CreateSaveNotice(scene);
    testing::LocalAccountForRun::OnStart(scene);
  };
  App app(o, std::move(content));
  // Before the first frame's flush the file holds what it held: nothing.
  std::set<std::string> states = {"{}"};
  EXPECT_TRUE(app.Start()) << app.failure();
  // Past the script's end by a margin: the binary stops there, and later states only widen the
  // set by what the same screens go on writing.
  for (frames = 0; frames < 6000 && app.failure().empty() && !app.scene().quitRequested();
       ++frames) {
    app.Frame(o.dt);
    states.insert(app.prefs().DumpJson());
  }
  EXPECT_TRUE(app.failure().empty()) << app.failure();
  app.Finish();
  return states;
}

std::string Reopened(const Dir& dir) {
  auto store = PreferenceStore::Open(dir.path);
  EXPECT_TRUE(store->persistent());
  return store->DumpJson();
}

std::vector<std::string> PlayArgs(const Dir& dir, const std::string& script) {
  return {"--headless", "--data-dir", dir.path.string(), "--script", script};
}

// Scripts that save a lot: the economy journey, and a level played to its end and back to the map.
class CrashTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CrashTest, KilledAtRandomMomentsTheStoreHoldsAFrameBoundaryState) {
  const std::string kScript = std::string(SKYLIFT_SOURCE_DIR) + "/tests/" + GetParam();
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SKYLIFT_ASSETS", SKYLIFT_SOURCE_DIR "/assets", 0);
  Log::SetConsoleEcho(false);
  int frames = 0;
  const std::set<std::string> states = FrameBoundaryStates(kScript, frames);
  Log::SetConsoleEcho(true);
  ASSERT_GT(states.size(), 5u) << "the script hardly saves anything";

  // One whole run: how long the game takes, and its end is one of the states too.
  Dir whole(0);
  const auto start = std::chrono::steady_clock::now();
  {
    Child game(SKYLIFT_BINARY, PlayArgs(whole, kScript));
    ASSERT_TRUE(game.started());
    std::string line;
    while (game.ReadLine(line, 120000)) {
    }
  }
  const auto runTime = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(states.contains(Reopened(whole))) << Reopened(whole);

  // Kills in batches of games at once, each at its own random moment of its run.
  std::mt19937 rng(20261225);
  const int kills = Kills();
  // A few games at once for a soak; two in the suite, which runs beside timing-sensitive tests.
  const int kBatch = kills > 20 ? 4 : 2;
  int inside = 0;  // kills that landed while the game was still playing
  for (int done = 0; done < kills;) {
    const int n = std::min(kBatch, kills - done);
    std::vector<std::unique_ptr<Dir>> dirs;
    std::vector<std::unique_ptr<Child>> games;
    std::vector<std::pair<std::chrono::nanoseconds, int>> moments;
    for (int i = 0; i < n; ++i) {
      dirs.push_back(std::make_unique<Dir>(1 + done + i));
      games.push_back(std::make_unique<Child>(SKYLIFT_BINARY, PlayArgs(*dirs.back(), kScript)));
      ASSERT_TRUE(games.back()->started());
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(runTime).count();
      moments.emplace_back(std::chrono::nanoseconds(static_cast<long long>(rng() % ns)), i);
    }
    const auto launched = std::chrono::steady_clock::now();
    std::sort(moments.begin(), moments.end());
    for (const auto& [at, i] : moments) {
      std::this_thread::sleep_until(launched + at);
      const int status = games[static_cast<size_t>(i)]->Kill(SIGKILL);
      if (WIFSIGNALED(status)) ++inside;
    }
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE("kill " + std::to_string(done + i));
      const std::string held = Reopened(*dirs[static_cast<size_t>(i)]);
      EXPECT_TRUE(states.contains(held)) << "no frame leaves this state: " << held;
      EXPECT_FALSE(dirs[static_cast<size_t>(i)]->anythingSetAside());
    }
    done += n;
  }
  EXPECT_GT(inside, 0) << "every game ended before its kill";
  std::printf(
      "%d kills, %d while playing; %zu frame-boundary states over %d frames; a run %.2f s\n", kills,
      inside, states.size(), frames, std::chrono::duration<double>(runTime).count());
}

INSTANTIATE_TEST_SUITE_P(Scripts, CrashTest,
                         ::testing::Values("journeys/coins_to_worn_skin.skyscript",
                                           "scripts/first_level_and_back_to_map.skyscript"),
                         [](const auto& info) {
                           return info.index == 0 ? std::string("Economy") : std::string("Level");
                         });

}  // namespace
}  // namespace sky

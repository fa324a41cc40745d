// However the game ends, the saved state is whole: quitting from the title, the window closed in
// the middle of a level (an SDL quit event), or the process killed outright during a screen
// transition. And what the pause menu's sliders set is there after a restart. Each test plays the
// real binary on a data folder of its own and reads the store back with --dump-prefs.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/prefs.h"
#include "support/child_process.h"
#include "support/run_game.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::Child;

struct DataDir {
  fs::path path;
  DataDir() {
    static int n = 0;
    path = fs::temp_directory_path() /
           ("skylift-exit-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~DataDir() { fs::remove_all(path); }
  fs::path db() const { return path / "prefs.sqlite3"; }
  fs::path Write(const std::string& name, const std::string& text) const {
    std::ofstream(path / name) << text;
    return path / name;
  }
  // Files the store set aside as corrupt.
  int SetAside() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(path))
      if (e.path().filename().string().find("corrupt") != std::string::npos) ++n;
    return n;
  }
};

// What an earlier session left: progress, money, skins and settings.
const json kEarlier = {{"isDone1", 1},
                       {"levelReached", 2},
                       {"LastLevel", 2},
                       {"Highscore1", 11.5},
                       {"Coins", 1050},
                       {"TotalCoins", 50},
                       {"Skin0", 1},
                       {"isWhite", 1},
                       {"isJoystick", 1},
                       {"TimerON", 1},
                       {"FirstTimeInComplete2", 1}};

void Seed(const DataDir& dir, const json& entries = kEarlier) {
  auto store = PreferenceStore::Open(dir.path);
  ASSERT_TRUE(store->persistent());
  for (const auto& [key, value] : entries.items()) {
    if (value.is_number_integer())
      store->SetInt(key, value.get<int>());
    else
      store->SetFloat(key, value.get<float>());
  }
  ASSERT_TRUE(store->Checkpoint());
}

using test_support::GameRun;

GameRun RunQuietly(const std::string& args) {
  return test_support::RunGame(args, false);
}

// Everything the store in `dir` holds, as the game reads it at its next start. The death screen
// writes nothing of its own.
json Stored(const DataDir& dir) {
  const GameRun r =
      RunQuietly("--headless --scene 19 --frames 1 --dump-prefs --data-dir " + dir.path.string());
  EXPECT_EQ(r.code, 0) << r.out;
  const auto start = r.out.rfind("\n{");
  const std::string last = r.out.substr(start == std::string::npos ? 0 : start + 1);
  const json j = json::parse(last, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.out;
  return j;
}

void ExpectHolds(const json& stored, const json& wanted) {
  for (const auto& [key, value] : wanted.items()) {
    ASSERT_TRUE(stored.contains(key)) << key << " is missing from " << stored.dump();
    EXPECT_EQ(stored[key], value) << key;
  }
}

// Whether a committed entry `key` is in the file yet, read as a second connection would.
bool Committed(const DataDir& dir, const std::string& key) {
  sqlite3* db = nullptr;
  bool found = false;
  if (sqlite3_open_v2(dir.db().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM entries WHERE CAST(key AS TEXT) = ?1", -1, &stmt,
                           nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return found;
}

bool WaitForCommitted(const DataDir& dir, const std::string& key, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < until) {
    if (Committed(dir, key)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// A quit checkpoints the store: its write-ahead log is empty afterwards.
void ExpectCheckpointed(const DataDir& dir) {
  const fs::path wal = dir.path / "prefs.sqlite3-wal";
  if (fs::exists(wal)) {
    EXPECT_EQ(fs::file_size(wal), 0u) << "the log was not checkpointed";
  }
}

// Level 1, paused, with the music slider moved to its middle (-40 dB); then `rest`.
std::string PauseAndSetMusic(const std::string& rest) {
  return "wait 0.3\n"
         "click PauseButton\n"
         "wait 0.1\n"
         "touch 5 down 1070 315\n"
         "wait 0.05\n"
         "touch 5 up 1070 315\n" +
         rest;
}

TEST(ExitSafety, QuitFromTheTitleLeavesTheStoreComplete) {
  DataDir dir;
  Seed(dir);
  const std::string script =
      std::string(SKYLIFT_SOURCE_DIR) + "/tests/scripts/quit_from_title.skyscript";
  const GameRun run =
      RunQuietly("--headless --data-dir " + dir.path.string() + " --script " + script);
  EXPECT_EQ(run.code, 0) << run.out;
  ExpectCheckpointed(dir);
  ExpectHolds(Stored(dir), kEarlier);
  EXPECT_EQ(dir.SetAside(), 0);
}

TEST(ExitSafety, ErasingOnTheTitleIsOnDiskAtTheNextStart) {
  DataDir dir;
  Seed(dir);
  const fs::path script = dir.Write("erase.skyscript",
                                    "wait 0.1\nclick EraseButton\nclick EraseConfirmButton\n"
                                    "wait 0.1\nclick QuitButton\n");
  const GameRun run =
      RunQuietly("--headless --data-dir " + dir.path.string() + " --script " + script.string());
  EXPECT_EQ(run.code, 0) << run.out;
  // Only what the title screen writes again: the first skin and the starting purse it shows.
  EXPECT_EQ(Stored(dir), json({{"Coins", 1000}, {"Skin0", 1}}));
}

TEST(ExitSafety, ClosingTheWindowMidLevelKeepsEverything) {
  // The window runs on SDL's dummy video driver; SIGTERM reaches the game as SDL's quit event,
  // the same event closing the window sends.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  DataDir dir;
  Seed(dir);
  const fs::path script = dir.Write("close.skyscript", PauseAndSetMusic("wait 120\n"));
  Child game(SKYLIFT_BINARY,
             {"--scene", "2", "--data-dir", dir.path.string(), "--script", script.string()});
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(WaitForCommitted(dir, "volume", 60000)) << "the slider's value was never saved";
  const int status = game.Kill(SIGTERM);
  // Ended by itself after the quit event (the unfinished script makes it exit 1), not by the
  // signal.
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  ExpectCheckpointed(dir);
  const json stored = Stored(dir);
  ExpectHolds(stored, kEarlier);
  // The window's pixels round the touch a little: the middle of the slider, near enough.
  EXPECT_NEAR(stored.value("volume", 0.0), -40.0, 0.5) << stored.dump();
  EXPECT_EQ(dir.SetAside(), 0);
}

TEST(ExitSafety, KilledDuringATransitionLosesNothingSaved) {
  DataDir dir;
  // Without "Skin0", which the title menu writes as soon as it starts: its absence afterwards
  // shows that the kill came before the transition ended.
  json earlier = kEarlier;
  earlier.erase("Skin0");
  Seed(dir, earlier);
  // The music is saved at 0.4 s of game time and the sounds at 0.6 s; "Title menu" from the
  // pause menu then starts the transition at 0.65 s, which lasts 1 s. Small frames stretch that
  // second in real time, and the kill aims at its first third by the pace between the two saves:
  // on a busy machine that pace is only roughly the pace that follows, and aiming early leaves
  // room for a game that speeds up by half again and more.
  const fs::path script = dir.Write(
      "kill.skyscript", PauseAndSetMusic("wait 0.15\ntouch 6 down 1210 225\nwait 0.05\n"
                                         "touch 6 up 1210 225\nclick MenuButton\nwait 30\n"));
  Child game(SKYLIFT_BINARY, {"--headless", "--dt", "0.0001", "--scene", "2", "--data-dir",
                              dir.path.string(), "--script", script.string()});
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(WaitForCommitted(dir, "volume", 60000)) << "the music level was never saved";
  const auto music = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitForCommitted(dir, "soundsVolume", 60000)) << "the sounds level was never saved";
  const auto sounds = std::chrono::steady_clock::now();
  const auto gameSecond = (sounds - music) / 0.2;
  std::this_thread::sleep_for(gameSecond * (0.05 + 0.3));
  const int status = game.Kill(SIGKILL);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the game ended by itself, status " << status;

  const json stored = Stored(dir);
  EXPECT_EQ(dir.SetAside(), 0) << "the killed store did not open cleanly";
  json want = earlier;
  want["volume"] = -40.0;
  want["soundsVolume"] = -20.0;
  ExpectHolds(stored, want);
  EXPECT_FALSE(stored.contains("Skin0")) << "the kill came after the transition";
}

TEST(ExitSafety, VolumesAreThereAfterARestart) {
  DataDir dir;
  const std::string data = " --data-dir " + dir.path.string();
  // Run 1 sets both sliders: music to the middle (-40 dB), sounds to three quarters (-20 dB).
  const fs::path set = dir.Write(
      "set.skyscript", PauseAndSetMusic("touch 6 down 1210 225\nwait 0.05\ntouch 6 up 1210 225\n"
                                        "wait 0.1\nexpect-pref soundsVolume -20\n"));
  const GameRun first = RunQuietly("--headless --scene 2 --script " + set.string() + data);
  ASSERT_EQ(first.code, 0) << first.out;
  // Run 2 finds them stored, and a fresh level's pause menu, which puts them on its sliders,
  // keeps them.
  const fs::path check = dir.Write("check.skyscript",
                                   "expect-pref volume -40\nexpect-pref soundsVolume -20\n"
                                   "wait 0.3\nclick PauseButton\nwait 0.1\n"
                                   "click ResumeButton\nwait 0.1\n"
                                   "expect-pref volume -40\nexpect-pref soundsVolume -20\n");
  const GameRun second = RunQuietly("--headless --scene 2 --script " + check.string() + data);
  EXPECT_EQ(second.code, 0) << second.out;
  const json stored = Stored(dir);
  EXPECT_EQ(stored.value("volume", 0.0), -40.0) << stored.dump();
  EXPECT_EQ(stored.value("soundsVolume", 0.0), -20.0) << stored.dump();
}

}  // namespace
}  // namespace sky

// prefs_crash_writer DIR SEED: plays preference frames on the store in DIR until it is killed.
//
// Prints "ready" once the store is open, then the number of every frame whose Flush returned,
// one per line, so the killing test knows which frames must have survived. Frames are numbered on
// from the "frame" entry already saved. SEED varies the pauses between frames, so the kills land
// at different points of the write. Exits non-zero only when the store cannot save.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "engine/prefs/prefs.h"

namespace {

// One frame's changes; prefs_test.cpp replays the same ones to know what must be saved.
void ApplyFrame(sky::PreferenceStore& store, int f) {
  store.SetInt("frame", f);
  store.SetInt("k" + std::to_string(f % 37), f);
  store.SetFloat("f" + std::to_string(f % 11), static_cast<float>(f) * 0.25f);
  if (f % 13 == 0) store.DeleteKey("k" + std::to_string((f + 5) % 37));
}

// One write() per line: a line in the pipe is either whole or absent.
void Say(const std::string& line) {
  const std::string text = line + "\n";
  if (write(STDOUT_FILENO, text.data(), text.size()) < 0) std::_Exit(4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: prefs_crash_writer DIR SEED\n");
    return 1;
  }
  // A short log threshold keeps the background checkpoint busy, so kills land inside it too.
  sky::PrefsOptions options;
  options.checkpointPages = 8;
  auto store = sky::PreferenceStore::Open(argv[1], options);
  if (!store->persistent()) return 3;
  std::mt19937 rng(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
  Say("ready");
  int f = store->GetInt("frame");
  // Bounded, so a writer whose parent vanished without killing it still ends.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    ++f;
    ApplyFrame(*store, f);
    if (!store->Flush()) return 2;
    // Now and then the app goes to the background: a full checkpoint with the kill inside.
    if (f % 128 == 0 && !store->Checkpoint()) return 2;
    Say(std::to_string(f));
    if (rng() % 2) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 200));
  }
  return 0;
}

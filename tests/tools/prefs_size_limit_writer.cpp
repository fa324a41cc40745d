// prefs_size_limit_writer DIR LIMIT FRAMES MODE: saves FRAMES preference frames on the store in
// DIR under a file-size limit of LIMIT bytes (what `ulimit -f` sets), then quits as the game
// does, with a checkpoint.
//
// MODE "steady" changes the same few entries every frame, so only the write-ahead log grows;
// "grow" also adds an entry with a long key every frame, so the data outgrows the limit for good.
// Prints "saved F" or "failed F" for every frame (with the trouble's number and the error), then
// "quit saved" or "quit failed". Exits 0 unless the store could not open its file; the kill by
// SIGXFSZ that the limit would cause by default shows as a signal in the parent.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/log.h"
#include "engine/prefs/prefs.h"

namespace {

void Say(const std::string& line) {
  const std::string text = line + "\n";
  if (write(STDOUT_FILENO, text.data(), text.size()) < 0) std::_Exit(4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: prefs_size_limit_writer DIR LIMIT FRAMES steady|grow\n");
    return 1;
  }
  const rlim_t limit = std::strtoull(argv[2], nullptr, 10);
  const int frames = std::atoi(argv[3]);
  const bool grow = std::string(argv[4]) == "grow";
  const rlimit r{limit, limit};
  if (setrlimit(RLIMIT_FSIZE, &r) != 0) return 1;
  sky::Log::SetConsoleEcho(false);  // the parent reads the outcome from stdout
  auto store = sky::PreferenceStore::Open(argv[1]);
  if (!store->persistent()) return 3;
  for (int f = 1; f <= frames; ++f) {
    store->SetInt("frame", f);
    store->SetInt("k" + std::to_string(f % 5), f);
    if (grow) store->SetInt(std::string(100, 'g') + std::to_string(f), f);
    const bool saved = store->Flush();
    Say((saved ? "saved " : "failed ") + std::to_string(f) + " " +
        std::to_string(static_cast<int>(store->saveTrouble())) + " " + store->lastError());
    // At a game's pace, so the checkpoint a failure asks for can finish between frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Say(store->Checkpoint() ? "quit saved" : "quit failed");
  return 0;
}

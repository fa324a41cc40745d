#pragma once
// Runs the game binary to its end with the given command-line arguments and collects its
// stdout (and its stderr too, unless asked not to).

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace sky::test_support {

struct GameRun {
  int code = -1;  // the exit code; -1 when it did not exit normally
  std::string out;
};

inline GameRun RunGame(const std::string& args, bool withErrors = true) {
  const std::string cmd =
      std::string(SKYLIFT_BINARY) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
  GameRun r;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), f)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(f);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace sky::test_support

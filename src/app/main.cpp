// skylift: the game. See `skylift --help` for the command line.

#include <cstdio>
#include <string>

#include "engine/app.h"
#include "scenes/scene_list.h"

int main(int argc, char** argv) {
  std::string err, out;
  int exitCode = 0;
  auto options = sky::ParseCommandLine(argc, argv, err, out, exitCode);
  if (!options) {
    std::fputs(err.empty() ? out.c_str() : err.c_str(), err.empty() ? stdout : stderr);
    return exitCode;
  }
  sky::AppContent content;
  content.scenes = sky::BuildSceneList();
  sky::App app(std::move(*options), std::move(content));
  return app.Run();
}

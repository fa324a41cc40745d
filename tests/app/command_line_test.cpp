// The game's command line as a player meets it: the help text, the game's own two options, and a
// mistyped option.

#include <gtest/gtest.h>

#include <string>

#include "support/run_game.h"

namespace sky {
namespace {

using test_support::GameRun;
using test_support::RunGame;

// The whole help text, compared character for character: a new option, a changed default or a
// moved line break in the game's output must be mirrored here. The raw string ends with a newline
// after the last option, and that newline counts in the comparison too.
constexpr const char* kUsage = R"(usage: skylift [options]
  --scene N          start in the scene with build index N (default 0)
  --data-dir DIR     keep the saved state in DIR instead of the user's data folder
  --memory-store     keep the saved state in memory only (nothing is written)
  --headless         run without a window or sound, with a fixed frame time
  --frames N         stop after N frames
  --dt SECONDS       frame time of a headless run (default 0.016667, i.e. 1/60 s)
  --script FILE      play an input script (*.skyscript); a failed check exits with 1; a first
                     line "#! --scene N" starts it in scene N unless --scene is given
  --dump-prefs       print every saved entry as JSON on stdout at exit
  --seed N           seed of the game's random draws (headless default 1)
  --screenshot FILE  write a PNG of the last frame to FILE; FILE@N writes frame N instead
  --check-levels     validate every level map in assets/levels and exit (1 on the first bad one)
  --tiled-project    print the Tiled project file that declares the level classes, and exit
  --dev              developer mode: developer keys, and an open level reloads when its map
                     file changes (off by default, so a keyboard can never erase a save)
  --software-render  draw the window on the CPU (the default on a machine without a GPU)
  --help             show this text
)";

TEST(GameCommandLine, HelpListsEveryOptionAndTheGameOptionsWork) {
  const GameRun help = RunGame("--help", false);
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out, kUsage);

  // One letter short of the real --check-levels, so this also shows that an option is not accepted
  // by its prefix.
  const GameRun wrong = RunGame("--check-level");
  // Code 2 sets a mistyped option apart from a failed script check or a bad level map, which exit
  // with 1 according to the help text.
  EXPECT_EQ(wrong.code, 2);
  // The error line must come first, with the full help text right after it.
  EXPECT_EQ(wrong.out, std::string("skylift: unknown option '--check-level'\n") + kUsage);

  const GameRun project = RunGame("--tiled-project", false);
  EXPECT_EQ(project.code, 0);
  // Only one key is looked for, so the declared level classes can change without touching this
  // test; a failure prints the whole output.
  EXPECT_NE(project.out.find("\"propertyTypes\""), std::string::npos) << project.out;
}

}  // namespace
}  // namespace sky

#pragma once
// The application: command line, the main loop and the per-frame order around the Scene.
//
// App::Frame(realDt), one frame:
//   1. input: the script runner (if any) and the platform queue events; Input::BeginFrame applies
//   2-5. Scene::RunFrame (time, fixed steps, updates, routines, destruction, scene load)
//   6. render (windowed runs; skipped headless)
//   7. flush the preference store if anything changed this frame
//
// Headless runs use a fixed frame time (default 1/60 s), so the same input script gives the
// same run, bit for bit.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "engine/render/render_types.h"
#include "engine/scene.h"

namespace sky {

class Input;
class PreferenceStore;
class Renderer;
class RenderUiPainter;
class UiSystem;
class ScriptRunner;
class AppScriptHost;

struct AppOptions {
  bool headless = false;
  int frames = -1;                 // stop after this many frames (-1: no limit)
  float dt = 1.f / 60;             // fixed frame time of headless runs
  std::string scriptPath;          // input script to play
  std::filesystem::path dataDir;   // empty: the user's data folder
  bool memoryStore = false;        // keep preferences in memory only
  bool dumpPrefs = false;          // print all entries as JSON on stdout at exit
  int scene = 0;                   // first scene's build index
  bool sceneGiven = false;         // --scene was given: it wins over a script's "#! --scene N"
  bool dev = false;                // developer mode (keys, level reload)
  uint64_t seed = 0;               // 0: a seed from the clock (headless runs default to 1)
  std::string screenshotPath;      // write a PNG of the composed frame here
  int screenshotFrame = -1;        // ... after this frame (1-based); -1: after the last frame
  bool softwareRender = false;     // draw the window on the CPU even with a GPU
  std::vector<std::string> flags;  // the game's own flags that were given, in command-line order

  bool HasFlag(std::string_view flag) const;
};

// What the game adds to the command line: the whole usage text (--help, and after a bad option)
// and its own flags, which take no value ("--check-levels").
struct CommandLineOptions {
  std::string usage;
  std::vector<std::string> flags;
};

// The command line: the engine's options plus the game's flags. Returns the options, or nullopt
// after putting what is wrong and the usage into `err`; `exitCode` is then 2 (or 0 for --help,
// which puts the usage into `out`).
std::optional<AppOptions> ParseCommandLine(int argc, const char* const* argv,
                                           const CommandLineOptions& game, std::string& err,
                                           std::string& out, int& exitCode);
// The help of one of the options the engine reads ("--scene"), one or more lines each ending in a
// newline, for the game to place in its usage text; empty for any other name.
std::string EngineOptionHelp(std::string_view option);
// Every option the engine reads, in the order of its usual help.
const std::vector<std::string_view>& EngineOptions();

// Hooks the game gives the app: its scene list and optional extras for the windowed frontend.
struct AppContent {
  std::vector<SceneBuilder> scenes;
  // Runs once after the store and scene exist, before the first scene loads (game set-up).
  std::function<void(Scene&)> onStart;
  // The window lost focus or the app went to the background (a running level pauses).
  std::function<void(Scene&)> onFocusLost;
  // Registers the game's named pictures on the UI's painter once it exists (runs that draw).
  std::function<void(RenderUiPainter&)> registerPictures;
  // Presses a UI object by name for `click NAME` in scripts; returns false with a reason.
  // Unset: the UI toolkit's ClickByName.
  std::function<bool(Scene&, std::string_view name, std::string& whyNot)> click;
  // Runs a developer hook for `hook NAME ARGS` in scripts; returns false with a reason. Unset:
  // the run has no hooks.
  std::function<bool(Scene&, std::string_view name, std::string_view args, std::string& whyNot)>
      hook;
  // Fills the bars outside the fitted picture (letterbox and pillarbox).
  Color outsideColor = Color::Black();
};

class App {
 public:
  App(AppOptions options, AppContent content);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Loads the first scene and plays until the end: the frame limit, the end of the script, a
  // failed check or a quit request. Returns the process exit code (0, or 1 for a failed check).
  int Run();

  // One frame (see above). Public for tests that drive the app themselves.
  void Frame(float realDt);
  // Start-up work Run does before the first frame; tests call it before Frame.
  bool Start();
  // Quit work: flush and full checkpoint of the store, --dump-prefs.
  void Finish();

  Scene& scene() { return *scene_; }
  Input& input() { return *input_; }
  // The renderer of the window, or of headless screenshots; null when nothing is drawn.
  Renderer* renderer() { return renderer_.get(); }
  UiSystem& ui() { return *ui_; }
  // The UI's painter on the renderer (pictures are registered here); null when nothing is drawn.
  RenderUiPainter* uiPainter() { return uiPainter_.get(); }
  PreferenceStore& prefs() { return *prefs_; }
  const AppOptions& options() const { return options_; }
  // A message for a refused script or a failed check ("file:line: ..."); empty if none.
  const std::string& failure() const { return failure_; }

  // Going to the background: the store is checkpointed with a full sync.
  void EnteredBackground();

 private:
  friend class AppScriptHost;
  struct Window;
  bool Done() const;
  void Render();
  bool TakeScreenshot();

  AppOptions options_;
  AppContent content_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<AppScriptHost> scriptHost_;
  std::unique_ptr<ScriptRunner> script_;
  std::unique_ptr<Window> window_;
  HeadlessDisplay headlessDisplay_;  // the display of runs without a window
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<RenderUiPainter> uiPainter_;
  std::string failure_;
  int framesRun_ = 0;
  bool started_ = false;
  bool finished_ = false;
};

}  // namespace sky

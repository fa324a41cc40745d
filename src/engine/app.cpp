/*
 * Turns the command line into options and runs the game from them. Run opens a window unless the
 * run is headless, Start then builds input, store, scene, script and renderer in that order, and
 * Frame is called until Done says stop. A script reaches the app through AppScriptHost, and the
 * game changes the window through WindowDisplay. The first failure is kept in failure_, which ends
 * the loop and decides the exit code, so later code sets it only while it is empty.
 */
#include "engine/app.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <SDL.h>

#include "engine/audio/audio.h"
#include "engine/display.h"
#include "engine/input/input.h"
#include "engine/input/script.h"
#include "engine/input/sdl_input.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render.h"
#include "engine/ui/render_ui_painter.h"
#include "engine/ui/ui.h"

namespace sky {

// ---- Command line ----

namespace {

struct OptionHelp {
  std::string_view name;
  std::string_view text;  // whole lines, aligned as the usage text prints them
};

// Holds only the help text; ParseCommandLine matches the names on its own. A new option therefore
// needs an entry here and a branch there. The order here is the order EngineOptions returns.
constexpr OptionHelp kEngineOptions[] = {
    {"--scene", "  --scene N          start in the scene with build index N (default 0)\n"},
    {"--data-dir",
     "  --data-dir DIR     keep the saved state in DIR instead of the user's data folder\n"},
    {"--memory-store",
     "  --memory-store     keep the saved state in memory only (nothing is written)\n"},
    {"--headless", "  --headless         run without a window or sound, with a fixed frame time\n"},
    {"--frames", "  --frames N         stop after N frames\n"},
    {"--dt", "  --dt SECONDS       frame time of a headless run (default 0.016667, i.e. 1/60 s)\n"},
    {"--script",
     "  --script FILE      play an input script (*.skyscript); a failed check exits with 1; a "
     "first\n"
     "                     line \"#! --scene N\" starts it in scene N unless --scene is given\n"},
    {"--dump-prefs", "  --dump-prefs       print every saved entry as JSON on stdout at exit\n"},
    {"--seed", "  --seed N           seed of the game's random draws (headless default 1)\n"},
    {"--screenshot",
     "  --screenshot FILE  write a PNG of the last frame to FILE; FILE@N writes frame N instead\n"},
    {"--dev",
     "  --dev              developer mode: developer keys, and an open level reloads when its map\n"
     "                     file changes (off by default, so a keyboard can never erase a save)\n"},
    {"--software-render",
     "  --software-render  draw the window on the CPU (the default on a machine without a GPU)\n"},
    {"--help", "  --help             show this text\n"},
};

}  // namespace

// Compares the whole name, so the short form "-h", which ParseCommandLine accepts, gets an empty
// string.
std::string EngineOptionHelp(std::string_view option) {
  for (const OptionHelp& o : kEngineOptions)
    if (o.name == option) return std::string(o.text);
  return {};
}

const std::vector<std::string_view>& EngineOptions() {
  // Built once, on the first call. The views point at string literals, so they stay valid for the
  // whole run.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (const OptionHelp& o : kEngineOptions) n.push_back(o.name);
    return n;
  }();
  return names;
}

// Finds only the game's own flags: an engine option such as "--dev" sets its field in AppOptions
// and is not added to `flags`.
bool AppOptions::HasFlag(std::string_view flag) const {
  for (const std::string& f : flags)
    if (f == flag) return true;
  return false;
}

namespace {

// Accepts the text only if all of it is a number: "12x" stops before the x and is refused, as are
// empty text, a leading space and a value too large for T. `out` may already be changed when this
// returns false ("12x" leaves 12), so callers must give up on false, as ParseCommandLine does.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

std::optional<AppOptions> ParseCommandLine(int argc, const char* const* argv,
                                           const CommandLineOptions& game, std::string& err,
                                           std::string& out, int& exitCode) {
  AppOptions o;
  exitCode = 0;
  // Fills in the error and the exit code and returns the empty result, so each branch below can
  // report and leave in one statement.
  auto fail = [&](const std::string& what) -> std::optional<AppOptions> {
    err = "skylift: " + what + "\n" + game.usage;
    exitCode = 2;
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument as the value, whatever it looks like, and moves `i` past it so the
    // loop does not read it again as an option.
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string_view v;
    // Arguments are handled from left to right: a bad option before --help is still an error,
    // while whatever follows it is not looked at.
    if (arg == "--help" || arg == "-h") {
      out = game.usage;
      return std::nullopt;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--dump-prefs") {
      o.dumpPrefs = true;
    } else if (arg == "--dev") {
      o.dev = true;
    } else if (arg == "--memory-store") {
      o.memoryStore = true;
    } else if (arg == "--software-render") {
      o.softwareRender = true;
    } else if (arg == "--frames") {
      if (!value(v)) return fail("--frames needs a number of frames");
      // 0 is allowed: Done is then true before the first frame, so the run loads its scene and
      // ends without playing.
      if (!ParseNumber(v, o.frames) || o.frames < 0)
        return fail("--frames: '" + std::string(v) + "' is not a frame count (0 or more)");
    } else if (arg == "--dt") {
      if (!value(v)) return fail("--dt needs a frame time in seconds");
      // Written as !(dt > 0) rather than dt <= 0 so that "nan", which from_chars can parse, is
      // refused too; infinity fails the upper limit.
      if (!ParseNumber(v, o.dt) || !(o.dt > 0) || o.dt > 1)
        return fail("--dt: '" + std::string(v) +
                    "' is not a frame time (more than 0, at most 1 s)");
    } else if (arg == "--scene") {
      if (!value(v)) return fail("--scene needs a build index");
      if (!ParseNumber(v, o.scene) || o.scene < 0)
        return fail("--scene: '" + std::string(v) + "' is not a scene build index");
      o.sceneGiven = true;
    } else if (arg == "--seed") {
      if (!value(v)) return fail("--seed needs a number");
      if (!ParseNumber(v, o.seed)) return fail("--seed: '" + std::string(v) + "' is not a number");
    } else if (arg == "--script") {
      if (!value(v)) return fail("--script needs a file");
      o.scriptPath = v;
    } else if (arg == "--screenshot") {
      if (!value(v)) return fail("--screenshot needs a file");
      std::string_view file = v;
      const auto at = v.rfind('@');
      if (at != std::string_view::npos) {
        file = v.substr(0, at);
        if (!ParseNumber(v.substr(at + 1), o.screenshotFrame) || o.screenshotFrame < 1)
          return fail("--screenshot: '" + std::string(v.substr(at + 1)) +
                      "' is not a frame number (1 or more)");
      }
      // Checked after the split, so "@5" is caught as well as an empty argument.
      if (file.empty()) return fail("--screenshot: the file name is empty");
      o.screenshotPath = file;
    } else if (arg == "--data-dir") {
      if (!value(v)) return fail("--data-dir needs a folder");
      if (v.empty()) return fail("--data-dir: the folder name is empty");
      o.dataDir = std::string(v);
    } else if (std::find(game.flags.begin(), game.flags.end(), arg) != game.flags.end()) {
      // The engine's options are compared first, so a game flag with the same name as one of them
      // never gets here. A flag given twice is stored twice.
      o.flags.emplace_back(arg);
    } else {
      return fail("unknown option '" + std::string(arg) + "'");
    }
  }
  // Done after the loop so that the order of --seed and --headless does not matter. An explicit
  // --seed 0 counts as no seed; a windowed run keeps the 0, and Start replaces it from the clock.
  if (o.seed == 0 && o.headless) o.seed = 1;
  return o;
}

// ---- The script's view of the app ----

class AppScriptHost final : public ScriptHost {
 public:
  // Keeps a reference to the App that owns it and looks up the scene, store and input at each
  // call, so its methods may be used only once Start has built them.
  explicit AppScriptHost(App& app) : app_(app) {}
  int ActiveScene() override { return app_.scene().buildIndex(); }
  std::optional<std::variant<int, float>> PrefValue(std::string_view key) override {
    for (const PrefEntry& e : app_.prefs().Entries()) {
      if (e.key != key) continue;
      // Anything that is not an int32 is read as a float; std::get would throw if an entry held a
      // third type.
      if (auto* i = std::get_if<std::int32_t>(&e.value)) return std::variant<int, float>(*i);
      return std::variant<int, float>(std::get<float>(e.value));
    }
    return std::nullopt;
  }
  bool Click(std::string_view name, std::string& whyNot) override {
    if (app_.content_.click) return app_.content_.click(app_.scene(), name, whyNot);
    return ClickByName(app_.scene(), name, whyNot);
  }
  bool Hook(std::string_view name, std::string_view args, std::string& whyNot) override {
    if (app_.content_.hook) return app_.content_.hook(app_.scene(), name, args, whyNot);
    return ScriptHost::Hook(name, args, whyNot);
  }
  // Follows a path such as "HUD/Coins/Label" and keeps every match at each step, as names need not
  // be unique. No match at all gives nullopt; matches that are all inactive give a result with
  // `shown` false, so a script can tell "missing" from "hidden".
  std::optional<ScriptSight> Look(std::string_view path) override {
    // Every object named by the first step, then their children named by each later step.
    std::vector<GameObject*> at;
    size_t slash = path.find('/');
    for (const auto& o : app_.scene().objects())
      if (!o->destroyed() && o->name == path.substr(0, slash)) at.push_back(o.get());
    while (slash != std::string_view::npos && !at.empty()) {
      // Drops the step just matched: "HUD/Coins/Label" becomes "Coins/Label", and the name to
      // match is "Coins". On the last step find returns npos, substr then takes the whole rest,
      // and the loop ends.
      path.remove_prefix(slash + 1);
      slash = path.find('/');
      const std::string_view name = path.substr(0, slash);
      std::vector<GameObject*> children;
      for (const GameObject* o : at)
        for (Transform* child : o->transform().children())
          if (GameObject& c = child->gameObject(); !c.destroyed() && c.name == name)
            children.push_back(&c);
      at = std::move(children);
    }
    if (at.empty()) return std::nullopt;
    ScriptSight sight;
    for (const GameObject* o : at) {
      // Inactive matches add neither visibility nor text. The text is that of the first active
      // match with a Text on it or below it.
      if (!o->activeInHierarchy()) continue;
      sight.shown = true;
      const Text* label = o->GetComponentInChildren<Text>();
      if (label && !sight.text) sight.text = label->text;
    }
    return sight;
  }
  // Three answers: nullopt when no focus scope is active, an empty string when one is active but
  // nothing in it has the focus, otherwise the focused object's name.
  std::optional<std::string> FocusedControl() override {
    FocusScope* menu = FocusNavigator::ActiveScope(app_.scene());
    if (!menu) return std::nullopt;
    const Selectable* focused = menu->focused();
    return focused ? focused->gameObject().name : std::string();
  }
  Vec2 ReferenceToScreen(Vec2 reference) override {
    // The reference canvas fits the screen as the UI does: uniformly, centred, 16:9.
    const UiRect fit = FitAspect(app_.input().screenSize());
    // On a 2560x1600 screen the fitted area is 2560x1440 with a bar of 80 above it, so the
    // reference centre (960, 540) lands at (1280, 800).
    return {fit.x + reference.x * fit.width / 1920.f, fit.y + reference.y * fit.height / 1080.f};
  }
  Input& input() override { return app_.input(); }

 private:
  App& app_;
};

namespace {

// Whether an OpenGL renderer here could only be a software rasteriser (Mesa's llvmpipe when
// there is no GPU): no graphics device node at all, or Mesa told to rasterise in software. Our
// own software renderer then draws the same picture faster and without loading a GL driver and
// its compiler, tens of megabytes.
bool NoGpu() {
#if defined(__linux__)
  // Unset, empty and "0" all count as not asked for.
  if (const char* always = std::getenv("LIBGL_ALWAYS_SOFTWARE");
      always && *always && std::string_view(always) != "0")
    return true;
  std::error_code ec;
  // With the error_code overload a missing /dev/dri gives an empty range instead of an exception,
  // and the check goes on to the NVIDIA node below. Names such as "renderD128" or "card0" mean
  // there is a graphics device.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return false;
  }
  return !std::filesystem::exists("/dev/nvidia0", ec);
#else
  // Elsewhere a GPU is assumed. Open still falls back to SDL's software renderer if no other can
  // be created.
  return false;
#endif
}

}  // namespace

// As early as the process can note it: static initialisation, before main.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

// The window: SDL video, events and controllers; the Renderer draws into its SDL renderer.
struct App::Window {
  // Both handles are owned here and stay null until Open gets that far; the destructor relies on
  // that.
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool vsync = false;                  // presenting waits for the display
  std::unique_ptr<AudioDevice> audio;  // plays the default mixer; silent (and says so) if it fails

  // A failure returns at once and leaves what was already created to the destructor, so no step
  // has to undo the ones before it.
  bool Open(bool forceSoftware, std::string& error) {
    // Chosen before video starts: a GL renderer, even a discarded one, would keep its driver
    // loaded. SDL_RENDER_DRIVER in the environment still has the last word.
    const bool software = forceSoftware || NoGpu();
    if (software) {
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the window's own framebuffer
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
      error = std::string("skylift: cannot start the video system: ") + SDL_GetError();
      return false;
    }
    window = SDL_CreateWindow("Skylift", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
      error = std::string("skylift: cannot open a window: ") + SDL_GetError();
      return false;
    }
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    // The second try does not ask for vsync, so the frame limit in Run paces such a window.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
      error = std::string("skylift: cannot draw into the window: ") + SDL_GetError();
      return false;
    }
    // Zeroed first: if the query fails, the name is null and the flags are 0, which reads as an
    // unknown renderer without vsync.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // SDL's software renderer claims vsync but presents at once.
    vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
            std::string_view(info.name ? info.name : "") != "software";
    // Stays as found here, while `vsync` changes with the player's setting.
    vsyncCapable = vsync;
    Log::Info(std::string("render: ") + (info.name ? info.name : "?") + " renderer" +
              (software && !forceSoftware ? " (no GPU found)" : "") + (vsync ? ", vsync" : ""));
    audio = std::make_unique<AudioDevice>();
    return true;
  }
  // Asks the renderer and not the window: on a high-DPI display the output has more pixels than
  // the window's nominal size. Without a renderer the size is 0 by 0.
  Vec2 DrawableSize() const {
    int w = 0, h = 0;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  // Goes straight to SDL, past WindowDisplay. The two still agree, because WindowDisplay::current
  // reads the fullscreen state from the window's flags each time.
  void ToggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  // The window as the game's Display: fullscreen, the windowed size and vsync.
  class WindowDisplay : public Display {
   public:
    explicit WindowDisplay(Window& w) : w_(w) {}
    void Apply(const DisplayMode& mode) override {
      // Each part below is compared with this snapshot, so only what differs is touched. A size is
      // used only when the requested mode is windowed and both sides are positive.
      const DisplayMode now = current();
      if (mode == now) return;
      if (!mode.fullscreen && (mode.width != now.width || mode.height != now.height) &&
          mode.width > 0 && mode.height > 0) {
        // Sized while windowed, so leaving fullscreen comes back to it.
        if (now.fullscreen) SDL_SetWindowFullscreen(w_.window, 0);
        SDL_SetWindowSize(w_.window, mode.width, mode.height);
        SDL_SetWindowPosition(w_.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      }
      // `now` still holds the state from before the resize, so a change from fullscreen to a new
      // window size asks for windowed mode a second time here, which changes nothing.
      if (mode.fullscreen != now.fullscreen)
        SDL_SetWindowFullscreen(w_.window, mode.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      if (mode.vsync != now.vsync) {
        if (w_.vsyncCapable && SDL_RenderSetVSync(w_.renderer, mode.vsync ? 1 : 0) == 0)
          w_.vsync = mode.vsync;
        // Recorded even when the renderer could not follow, so current() reports the player's
        // choice and applying the same mode again returns early.
        w_.vsyncWanted = mode.vsync;
      }
      Log::Info("display: " + DescribeDisplayMode(current()));
    }
    // Besides reporting, this refreshes the remembered window size, and only when called while
    // windowed. In fullscreen it returns the size seen by the last such call.
    DisplayMode current() const override {
      DisplayMode m;
      m.fullscreen = (SDL_GetWindowFlags(w_.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
      // While fullscreen the window's own size is the desktop's: the size to come back to is
      // the last one it had as a window.
      if (!m.fullscreen) SDL_GetWindowSize(w_.window, &w_.windowedWidth, &w_.windowedHeight);
      m.width = w_.windowedWidth;
      m.height = w_.windowedHeight;
      m.vsync = w_.vsyncWanted;
      return m;
    }

   private:
    Window& w_;
  };
  // Holds a reference back to this Window, which must therefore stay at one address; App keeps it
  // behind a unique_ptr.
  WindowDisplay display{*this};
  bool vsyncCapable = false;  // the renderer can switch vsync (not SDL's software one)
  bool vsyncWanted = true;    // the player's choice, even where the renderer cannot follow it
  // Starts at the size Open gives the window.
  mutable int windowedWidth = 1280, windowedHeight = 720;
  // Also cleans up after an Open that failed halfway, hence the null checks. SDL_Quit must come
  // last, because the calls before it still need SDL running.
  ~Window() {
    audio.reset();
    ShutdownSdlInput();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

// ---- App ----

App::App(AppOptions options, AppContent content)
    : options_(std::move(options)), content_(std::move(content)) {}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares. Members are destroyed in reverse order, so the UI painter and the Renderer go before
// the window they draw into.
App::~App() = default;

bool App::Start() {
  // A second call does no work and repeats the first result. A start that failed is not tried
  // again.
  if (started_) return failure_.empty();
  started_ = true;

  input_ = std::make_unique<Input>();
  if (options_.memoryStore) {
    prefs_ = PreferenceStore::InMemory();
  } else {
    prefs_ = PreferenceStore::Open(options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir);
  }

  // The scene gets plain pointers to objects App owns. input_ and prefs_ are declared before
  // scene_ and so outlive it.
  SceneServices services;
  services.input = input_.get();
  services.prefs = prefs_.get();
  services.developerKeys = options_.dev;
  // Only Run creates window_, so code that calls Start directly gets the headless display. The
  // cast gives both arms of the conditional one type.
  services.display = window_ ? static_cast<Display*>(&window_->display) : &headlessDisplay_;
  Log::SetDebugEcho(options_.dev);
  // The default of 1 for headless runs is set in ParseCommandLine. Options built by hand with seed
  // 0 get a clock seed here, headless or not.
  services.seed =
      options_.seed != 0
          ? options_.seed
          : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  scene_ = std::make_unique<Scene>(services);
  scene_->SetSceneList(content_.scenes);

  if (!options_.scriptPath.empty()) {
    std::string error;
    auto script = ParseScriptFile(options_.scriptPath, error);
    if (!script) {
      failure_ = error;
      Log::Error(error);
      return false;
    }
    // Must come before the range check below, so that a scene named by the script is checked as
    // well.
    if (script->startScene && !options_.sceneGiven) options_.scene = *script->startScene;
    scriptHost_ = std::make_unique<AppScriptHost>(*this);
    // The runner works through the host, so the host is made first; the member order in App also
    // destroys it last.
    script_ = std::make_unique<ScriptRunner>(std::move(*script), *scriptHost_);
  }

  if (options_.scene < 0 || options_.scene >= scene_->sceneCount()) {
    failure_ = "skylift: --scene " + std::to_string(options_.scene) + " is not a scene (0 to " +
               std::to_string(scene_->sceneCount() - 1) + ")";
    Log::Error(failure_);
    return false;
  }
  ui_ = std::make_unique<UiSystem>();
  // A headless run gets a renderer only when a screenshot is wanted. Otherwise renderer_ and
  // uiPainter_ stay null and Render does nothing.
  if (window_) {
    renderer_ = std::make_unique<Renderer>(window_->renderer, window_->window);
  } else if (!options_.screenshotPath.empty()) {
    renderer_ = Renderer::CreateOffscreen(static_cast<int>(input_->screenSize().x),
                                          static_cast<int>(input_->screenSize().y));
  }
  if (renderer_) renderer_->outsideColor = content_.outsideColor;
  if (renderer_) uiPainter_ = std::make_unique<RenderUiPainter>(*renderer_);
  if (uiPainter_ && content_.registerPictures) content_.registerPictures(*uiPainter_);
  if (content_.onStart) content_.onStart(*scene_);
  scene_->LoadSceneNow(options_.scene);
  return true;
}

void App::Frame(float realDt) {
  // The script acts before BeginFrame, so the input it produces counts for this frame and not the
  // next.
  if (script_) script_->BeforeFrame(realDt);
  input_->BeginFrame();
  // A scene that loaded at the end of the last frame starts first: its Start may show or place
  // the very controls this frame's touches land on.
  scene_->StartPending();
  // The canvases fit the main camera's viewport (bars outside it stay free of UI).
  if (Camera* cam = Camera::main(*scene_))
    ui_->SetViewport(cam->pixelRect(input_->screenSize()));
  else
    ui_->SetViewport(std::nullopt);
  // Needs the viewport set just above to place the canvases, and runs before the scene so that
  // this frame's updates already see what was pressed.
  ui_->ProcessInput(*scene_);
  scene_->RunFrame(realDt);
  // Counted before the comparisons below, which makes frame numbers start at 1. The default
  // screenshotFrame of -1 never matches here; Run handles it after the loop.
  ++framesRun_;
  // A window is drawn every frame, a headless run only on the frame to be captured.
  if (window_ || framesRun_ == options_.screenshotFrame) Render();
  if (framesRun_ == options_.screenshotFrame) TakeScreenshot();
  if (prefs_->dirty() || prefs_->syncPending()) prefs_->Flush();
  // An earlier failure, such as a screenshot that could not be written in this same frame, keeps
  // its place.
  if (script_ && script_->failed() && failure_.empty()) {
    failure_ = script_->message();
    Log::Error(failure_);
  }
}

// Run asks this before every frame, the first included. A failure counts as an end, so a failed
// script check stops the run after the frame it happened in.
bool App::Done() const {
  if (!failure_.empty() || scene_->quitRequested()) return true;
  if (options_.frames >= 0 && framesRun_ >= options_.frames) return true;
  if (script_ && script_->finished()) return true;
  // A headless run with neither a frame limit nor a script plays one frame.
  if (options_.headless && options_.frames < 0 && !script_ && framesRun_ >= 1) return true;
  return false;
}

// Only composes the picture; Run presents it. A screenshot taken in between therefore captures the
// finished frame before it is shown.
void App::Render() {
  if (!renderer_) return;
  renderer_->DrawScene(*scene_);
  if (uiPainter_) {
    // Drawn after the scene so that the UI lies on top, and flushed before the caller captures or
    // presents the frame.
    ui_->Draw(*scene_, *uiPainter_);
    renderer_->painter().Flush();
  }
}

// Both callers ignore the result: a failed write takes effect through failure_, which makes the
// exit code 1. Having no renderer or no path returns false without counting as a failure.
bool App::TakeScreenshot() {
  if (!renderer_ || options_.screenshotPath.empty()) return false;
  if (!renderer_->SaveScreenshot(options_.screenshotPath)) {
    if (failure_.empty())
      failure_ = "skylift: could not write the screenshot " + options_.screenshotPath;
    return false;
  }
  Log::Info("Screenshot written to " + options_.screenshotPath);
  return true;
}

void App::EnteredBackground() {
  prefs_->Checkpoint();
}

void App::Finish() {
  // Works once. prefs_ is null until Start has opened the store, and then there is nothing to
  // save.
  if (finished_ || !prefs_) return;
  finished_ = true;
  prefs_->Checkpoint();
  if (options_.dumpPrefs) {
    const std::string json = prefs_->DumpJson();
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    // Pushes the JSON out of the stdio buffer right away, so whoever reads stdout has all of it
    // once this returns.
    std::fflush(stdout);
  }
}

// Returns 2 when the window or Start fails, 1 when failure_ was set later, and 0 otherwise. The
// window has to be open before Start, which picks the display and the renderer by whether window_
// exists.
int App::Run() {
  if (!options_.headless) {
    window_ = std::make_unique<Window>();
    std::string error;
    if (!window_->Open(options_.softwareRender, error)) {
      Log::Error(error);
      return 2;
    }
  }
  if (!Start()) {
    // Start can fail after the store was opened, on a bad script or scene index, so the store is
    // still checkpointed and dumped.
    Finish();
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  // Taken after Start, so loading the first scene does not count towards the first frame's time.
  auto last = Clock::now();
  while (!Done()) {
    // The fixed time is used by headless runs only; with a window the measured time replaces it
    // below.
    float dt = options_.dt;
    if (window_) {
      const PlatformEvents ev = PumpSdlEvents(*input_);
      // Leaves the loop without playing another frame, but the code after it still runs, so the
      // store is saved.
      if (ev.quit) break;
      if (ev.toggleFullscreen) window_->ToggleFullscreen();
      if (ev.enteredBackground || ev.focusLost) {
        EnteredBackground();
        if (content_.onFocusLost) content_.onFocusLost(*scene_);
      }
      // Losing the focus saves the store and calls the game's hook above, but only going to the
      // background pauses the sound.
      if (ev.enteredBackground) window_->audio->SetPaused(true);
      if (ev.enteredForeground) window_->audio->SetPaused(false);
      // Read every frame, so a resize or a switch to fullscreen takes effect before Frame lays out
      // the UI.
      input_->SetScreenSize(window_->DrawableSize());
      const auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    Frame(dt);
    // An offscreen renderer has no window to present to.
    if (renderer_ && window_) {
      renderer_->Present();
      if (framesRun_ == 1) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - kProcessStart);
        Log::Info("frame 1 presented " + std::to_string(ms.count()) + " ms after start-up");
      }
    }
    // Without vsync nothing holds a frame back: keep to 60 a second rather than spin.
    if (window_ && !window_->vsync) {
      constexpr auto kFrame = std::chrono::microseconds(16667);
      // Measured from `last`, the start of this frame, so drawing and presenting count too: after
      // 6000 microseconds of work it sleeps about 10667, and after 20000 not at all. This also
      // applies when the player has turned vsync off.
      const auto spent = Clock::now() - last;
      if (spent < kFrame) std::this_thread::sleep_for(kFrame - spent);
    }
  }
  // With no frame number the last frame is wanted, and which one that is becomes known only now.
  // It is drawn again because headless frames were not drawn. With no frames run there is nothing
  // to capture.
  if (!options_.screenshotPath.empty() && options_.screenshotFrame < 0 && framesRun_ > 0) {
    Render();
    TakeScreenshot();
  }
  // A frame limit, a quit request or a closed window can end the loop with script steps left. That
  // counts as a failure, so a run cut short does not pass as a success.
  if (script_ && !script_->finished() && failure_.empty()) {
    failure_ = script_->message().empty()
                   ? script_->Position() + ": the run ended before the script finished"
                   : script_->message();
    Log::Error(failure_);
  }
  Finish();
  return failure_.empty() ? 0 : 1;
}

}  // namespace sky

// The app: command line, frame order around the scene, scripts, determinism, and the real binary.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render.h"
#include "engine/ui/render_ui_painter.h"
#include "support/run_game.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// A scratch directory that lives as long as the object. The tests declare it before their App, so
// destruction in reverse order takes the App down before the directory is removed.
struct TempDir {
  fs::path path;
  TempDir() {
    // The process id keeps test processes running at the same time apart, and the counter keeps
    // directories within one process apart: process 4242 gets skylift-app-4242-0, then
    // skylift-app-4242-1.
    path = fs::temp_directory_path() /
           ("skylift-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  // A static inside a function gives the struct one shared count without a separate definition
  // outside it.
  static int& counter() {
    static int n = 0;
    return n;
  }
  fs::path Write(const std::string& name, const std::string& text) const {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file, so whoever opens the returned path reads the whole text.
    std::ofstream(path / name) << text;
    return path / name;
  }
};

const CommandLineOptions kGameOptions{
    .usage = "usage: skylift [options]\n  --extra  a game's own flag\n",
    .flags = {"--extra", "--other"}};

// Runs the engine's parser as main would, with the program name put in as argument 0. The
// arguments come by value, so the insert leaves the caller's list alone. Text meant for standard
// output lands in `out`, or is dropped when the caller passes none.
std::optional<AppOptions> Parse(std::vector<const char*> args, std::string& err, int& code,
                                std::string* out = nullptr) {
  args.insert(args.begin(), "skylift");
  std::string ignored;
  // Both arms of the conditional are std::string lvalues, so it yields a reference and the parser
  // writes straight into the caller's string.
  return ParseCommandLine(static_cast<int>(args.size()), args.data(), kGameOptions, err,
                          out ? *out : ignored, code);
}

TEST(CommandLine, GoodOptions) {
  std::string err;
  int code = -1;
  auto o = Parse({"--headless", "--frames", "120", "--dt", "0.02", "--scene", "5", "--data-dir",
                  "/tmp/x", "--dump-prefs", "--script", "a.skyscript", "--dev"},
                 err, code);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120);
  EXPECT_FLOAT_EQ(o->dt, 0.02f);
  EXPECT_EQ(o->scene, 5);
  EXPECT_EQ(o->dataDir, "/tmp/x");
  EXPECT_TRUE(o->dumpPrefs);
  EXPECT_EQ(o->scriptPath, "a.skyscript");
  EXPECT_TRUE(o->dev);
  auto shot = Parse({"--screenshot", "out/a@b.png@30"}, err, code);
  ASSERT_TRUE(shot) << err;
  EXPECT_EQ(shot->screenshotPath, "out/a@b.png");
  EXPECT_EQ(shot->screenshotFrame, 30);
  EXPECT_EQ(o->seed, 1u);                   // headless runs are repeatable by default
  EXPECT_FALSE(Parse({}, err, code)->dev);  // developer keys are off unless asked for
  EXPECT_FALSE(o->softwareRender);          // the machine chooses the window's renderer
  EXPECT_TRUE(Parse({"--software-render"}, err, code)->softwareRender);
}

TEST(CommandLine, BadOptionsPrintUsageAndExitTwo) {
  // Each row breaks one rule: an unknown name, a missing value, text where a number belongs, a
  // number out of range (a zero step, frame 0 for a screenshot), an empty path, a fraction for the
  // seed, or a word without its dashes. "@3" has a frame but no path.
  const std::vector<std::vector<const char*>> bad = {{"--bogus"},
                                                     {"--frames"},
                                                     {"--frames", "ten"},
                                                     {"--frames", "-1"},
                                                     {"--dt", "0"},
                                                     {"--dt", "abc"},
                                                     {"--scene", "x"},
                                                     {"--data-dir", ""},
                                                     {"--seed", "1.5"},
                                                     {"headless"},
                                                     {"--screenshot"},
                                                     {"--screenshot", "a.png@0"},
                                                     {"--screenshot", "a.png@x"},
                                                     {"--screenshot", "@3"}};
  for (const auto& args : bad) {
    std::string err;
    // Starts at 0 so that the 2 expected below has to come from the parser.
    int code = 0;
    EXPECT_FALSE(Parse(args, err, code)) << args[0];
    EXPECT_EQ(code, 2) << args[0];
    EXPECT_NE(err.find("usage: skylift"), std::string::npos) << args[0];
  }
  std::string err;
  int code = 0;
  Parse({"--bogus"}, err, code);
  EXPECT_NE(err.find("unknown option '--bogus'"), std::string::npos);
}

TEST(CommandLine, TheGameGivesItsFlagsAndItsUsage) {
  std::string err, out;
  int code = -1;
  auto o = Parse({"--other", "--headless", "--extra"}, err, code);
  ASSERT_TRUE(o) << err;
  // The game's own flags come back in the order given, with the engine's --headless between them
  // taken out.
  EXPECT_EQ(o->flags, (std::vector<std::string>{"--other", "--extra"}));
  EXPECT_TRUE(o->HasFlag("--extra"));
  EXPECT_FALSE(Parse({}, err, code)->HasFlag("--extra"));
  // Help returns no options, just as an error does, but with code 0. A caller has to go by the
  // code to tell the two apart.
  EXPECT_FALSE(Parse({"--help"}, err, code, &out));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, kGameOptions.usage);
  EXPECT_FALSE(Parse({"--check-levels"}, err, code)) << "not a flag of this game";
  // Compares the whole message, so the program name, the line break and the usage text after it
  // are all fixed here.
  EXPECT_EQ(err, "skylift: unknown option '--check-levels'\n" + kGameOptions.usage);
  // Every option the engine reads has its help for the game's usage text.
  for (std::string_view option : EngineOptions()) {
    const std::string help = EngineOptionHelp(option);
    EXPECT_TRUE(help.starts_with("  " + std::string(option) + " ")) << option;
    EXPECT_TRUE(help.ends_with("\n")) << option;
  }
  EXPECT_EQ(EngineOptionHelp("--check-levels"), "");
}

// A small physics scene: a pile of boxes on ground, and a behaviour that moves a paddle with the
// arrow keys and stores the pile's positions in the preference store every frame.
struct PileRecorder : Behaviour {
  // The index in this list names the stored entries: body 11 is written as "x11" and "y11".
  std::vector<Ref<Rigidbody2D>> bodies;
  Ref<Rigidbody2D> paddle;
  // The keys add up, so holding both gives 0 and the paddle stands still. The velocity is set on
  // every step, zero included, which is what stops the paddle once a key is released.
  void FixedUpdate() override {
    float dir = 0;
    if (scene().input().GetKey(Key::Right)) dir += 1;
    if (scene().input().GetKey(Key::Left)) dir -= 1;
    paddle->SetVelocity({dir * 5, 0});
  }
  void Update() override {
    for (size_t i = 0; i < bodies.size(); ++i) {
      scene().prefs().SetFloat("x" + std::to_string(i), bodies[i]->position().x);
      scene().prefs().SetFloat("y" + std::to_string(i), bodies[i]->position().y);
    }
    if (scene().input().GetKeyDown(Key::Space)) Log::Info("space pressed");
  }
};

void BuildPile(Scene& s) {
  GameObject& ground = s.CreateObject("ground");
  ground.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {40, 1}});
  auto& rec = s.CreateObject("recorder").AddComponent<PileRecorder>();
  GameObject& paddle = s.CreateObject("paddle");
  paddle.transform().SetPosition(Vec3{-6, 1, 0});
  // A kinematic body moves by the velocity it is given and is not pushed back by the boxes it
  // hits.
  rec.paddle = paddle.AddComponent<Rigidbody2D>(BodyDef{.type = BodyType::Kinematic});
  paddle.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {0.5f, 1}});
  for (int i = 0; i < 12; ++i) {
    GameObject& box = s.CreateObject("box");
    // Four columns and three rows, 1.1 apart for boxes 1 wide. Integer division picks the row: box
    // 5 is in column 1 and row 1, so it starts at x = 1.1 - 2 = -0.9 and y = 1 + 1.1 = 2.1.
    box.transform().SetPosition(Vec3{(i % 4) * 1.1f - 2, 1.f + (i / 4) * 1.1f, 0});
    // A different tilt for each box makes the pile tumble unevenly, so small differences between
    // two runs have many contacts through which to show.
    box.transform().SetRotation(static_cast<float>(i * 7));
    rec.bodies.push_back(box.AddComponent<Rigidbody2D>());
    box.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {1, 1}});
  }
}

struct RunResult {
  int code;
  std::string dump;
  std::string failure;
};

// Runs one script to its end in an app of its own. The store in memory, the fixed seed and the new
// directory mean nothing carries over from an earlier call, which the comparison of two runs
// relies on.
RunResult RunScript(const std::string& script) {
  TempDir dir;
  AppOptions o;
  o.headless = true;
  o.seed = 1;
  o.memoryStore = true;
  o.scriptPath = dir.Write("run.skyscript", script).string();
  AppContent content;
  // The second scene is there so that index 1 exists too.
  content.scenes = {BuildPile, [](Scene& s) { s.CreateObject("empty"); }};
  App app(o, std::move(content));
  const int code = app.Run();
  // The dump and the failure text go into the result while the app still exists; it is destroyed
  // on return.
  return {code, app.prefs().DumpJson(), app.failure()};
}

TEST(App, TheSameScriptTwiceGivesTheSameRunBitForBit) {
  // The paddle starts at x = -6, and 1.2 seconds of Right alone at speed 5 would carry it about 6
  // units, to x = 0. That takes it through the pile, whose columns begin at x = -2, so the runs
  // compare real collisions.
  const std::string script =
      "wait 0.5\npress Right 1.2\nkey Left down\nwait 0.7\nkey Left up\npress Space 0.1\n"
      "wait 1\nexpect-log space pressed\nexpect-scene 0\n";
  const RunResult a = RunScript(script);
  const RunResult b = RunScript(script);
  ASSERT_EQ(a.code, 0) << a.failure;
  EXPECT_EQ(a.dump, b.dump);
  // Guards against an empty match: two dumps without any positions would be equal as well. The
  // entry of the last box shows that the recorder wrote the full pile.
  EXPECT_NE(a.dump.find("\"x11\""), std::string::npos);
}

TEST(App, AFailedCheckEndsTheRunWithItsLine) {
  LogCapture log;
  // The failure is expected, so its log lines are kept off the console. Echo is switched back on
  // before the checks, so it is restored even if they fail.
  Log::SetConsoleEcho(false);
  const RunResult r = RunScript("wait 0.1\nexpect-scene 1\nwait 5\n");
  Log::SetConsoleEcho(true);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.failure.find("run.skyscript:2:"), std::string::npos) << r.failure;
}

// A script's first line names its scene; a scene on the command line wins over it.
TEST(App, AScriptStartsInTheSceneItsFirstLineNames) {
  struct Case {
    const char* script;
    // Optional because an explicit scene 0 differs from no option at all: the second case needs 0
    // to win over the script's 1.
    std::optional<int> commandLine;
    int expected;
  };
  const Case cases[] = {
      {"#! --scene 1\nexpect-scene 1\n", std::nullopt, 1},
      {"#! --scene 1\nexpect-scene 0\n", 0, 0},
      {"expect-scene 0\n", std::nullopt, 0},
      {"expect-scene 1\n", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TempDir dir;
    const std::string script = dir.Write("s.skyscript", c.script).string();
    // The argument list holds bare pointers into this string and the script path, so both are
    // named variables that outlive the parsing.
    const std::string scene = c.commandLine ? std::to_string(*c.commandLine) : "";
    std::vector<const char*> args = {"--headless", "--memory-store", "--script", script.c_str()};
    if (c.commandLine) {
      args.push_back("--scene");
      args.push_back(scene.c_str());
    }
    std::string err;
    int exitCode = 0;
    auto o = Parse(args, err, exitCode);
    ASSERT_TRUE(o) << err;
    AppContent content;
    content.scenes = {BuildPile, [](Scene& s) { s.CreateObject("empty"); }};
    App app(*o, std::move(content));
    EXPECT_EQ(app.Run(), 0) << app.failure();
    // Checks the index from outside as well, so the result does not rest on the script's own
    // expect-scene.
    EXPECT_EQ(app.scene().buildIndex(), c.expected);
  }
}

TEST(App, FramesFlushTheStoreOnlyWhenSomethingChanged) {
  TempDir dir;
  AppOptions o;
  o.headless = true;
  o.dataDir = dir.path;
  AppContent content;
  // Declared before the app because the scene's behaviour counts through a pointer to it.
  int frame = 0;
  struct Writer : Behaviour {
    int* frame;
    void Update() override {
      // Counts every update but writes on the first three, leaving later frames with nothing to
      // store.
      if (++*frame <= 3) scene().prefs().SetInt("frame", *frame);
    }
  };
  content.scenes = {[&](Scene& s) { s.CreateObject("w").AddComponent<Writer>().frame = &frame; }};
  App app(o, std::move(content));
  ASSERT_TRUE(app.Start());
  // Taken after Start, so writes made while starting up do not count towards the three.
  const auto before = app.prefs().transactionCount();
  for (int i = 0; i < 10; ++i) app.Frame(1.f / 60);
  EXPECT_EQ(app.prefs().transactionCount() - before, 3u);
  EXPECT_FALSE(app.prefs().dirty());
  app.Finish();
  // Opens a second store on the same directory, which shows that the value reached the disk and
  // not just the app's memory.
  EXPECT_EQ(PreferenceStore::Open(dir.path)->GetInt("frame"), 3);
}

TEST(App, DeveloperKeysReachTheSceneOnlyWithDev) {
  for (bool dev : {false, true}) {
    AppOptions o;
    o.headless = true;
    o.memoryStore = true;
    o.dev = dev;
    AppContent content;
    content.scenes = {[](Scene& s) { s.CreateObject("empty"); }};
    App app(o, std::move(content));
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(app.scene().developerKeys(), dev);
    app.Finish();
  }
}

TEST(App, RegistersTheGamesPicturesOnThePainterOnlyWhenItDraws) {
  for (const bool draws : {true, false}) {
    SCOPED_TRACE(draws ? "screenshot run" : "plain headless run");
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.memoryStore = true;
    if (draws) o.screenshotPath = (dir.path / "shot.png").string();
    AppContent content;
    RenderUiPainter* registeredOn = nullptr;
    bool beforeFirstScene = false;
    bool sceneBuilt = false;
    content.registerPictures = [&](RenderUiPainter& painter) {
      registeredOn = &painter;
      // The scene builder sets sceneBuilt, so this records which of the two callbacks ran first.
      beforeFirstScene = !sceneBuilt;
    };
    content.scenes = {[&](Scene& s) {
      sceneBuilt = true;
      s.CreateObject("empty");
    }};
    App app(o, std::move(content));
    ASSERT_TRUE(app.Start());
    // Covers both cases. If the callback never runs, registeredOn stays null, and the app must
    // then have no painter either.
    EXPECT_EQ(registeredOn, app.uiPainter());
    if (draws) {
      EXPECT_NE(registeredOn, nullptr);
      EXPECT_TRUE(beforeFirstScene);
    }
    app.Finish();
  }
}

// ---- The binary ----

using test_support::GameRun;
using test_support::RunGame;

// A developer's trace (where the map stored the character) reaches the log's readers, such as a
// script's expect-log, but never standard output.
TEST(Binary, DebugLinesStayOffStandardOutput) {
  TempDir dir;
  const fs::path script = dir.Write("enter.skyscript",
                                    "wait 0.2\nkey Right down\nwait 0.5\nkey Right up\nwait 0.3\n"
                                    "press Return 0.05\nwait 0.1\nexpect-log real Position\n"
                                    "expect-log Saved Position\n");
  const GameRun run =
      RunGame("--headless --memory-store --scene 1 --script " + script.string(), false);
  // Code 0 means both expect-log checks found their lines. Without that, the missing text below
  // would prove nothing, since the lines might never have been logged.
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("Position"), std::string::npos) << run.out;
}

TEST(Binary, HeadlessRunsDumpsPrefsAndRefusesBadInput) {
  TempDir dir;
  // Begins with a space because it is appended to the other arguments. The runs that use it share
  // one directory, so stored preferences carry over from one to the next.
  const std::string data = " --data-dir " + dir.path.string();
  GameRun ok = RunGame("--headless --frames 3 --dump-prefs" + data);
  EXPECT_EQ(ok.code, 0) << ok.out;
  // The start-up title's entries: the starting purse it shows, and the first skin owned.
  EXPECT_NE(ok.out.find("{\"Coins\":1000,\"Skin0\":1}"), std::string::npos) << ok.out;

  GameRun unknown = RunGame("--headless --wat");
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.out.find("unknown option '--wat'"), std::string::npos);
  EXPECT_NE(unknown.out.find("usage: skylift"), std::string::npos);

  const fs::path bad = dir.Write("bad.skyscript", "wait 1\npress Spce 1\n");
  GameRun refused = RunGame("--headless --script " + bad.string() + data);
  EXPECT_EQ(refused.code, 2);
  EXPECT_NE(refused.out.find("bad.skyscript:2:"), std::string::npos) << refused.out;

  const fs::path check = dir.Write("check.skyscript", "wait 0.1\nexpect-scene 0\nexpect-scene 3\n");
  GameRun failed = RunGame("--headless --script " + check.string() + data);
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.out.find("check.skyscript:3:"), std::string::npos) << failed.out;

  const fs::path shot = dir.path / "shot.png";
  // Takes the picture at frame 2 of 3, so the run goes on after the screenshot.
  GameRun screenshot = RunGame("--headless --frames 3 --screenshot " + shot.string() + "@2" + data);
  EXPECT_EQ(screenshot.code, 0) << screenshot.out;
  const Picture picture = Picture::Load(shot);
  EXPECT_EQ(picture.width, 1920);
  EXPECT_EQ(picture.height, 1080);

  // 99 is a well-formed number, unlike the "x" refused by the parser, so this refusal depends on
  // which scenes the game has.
  GameRun scene = RunGame("--headless --scene 99" + data);
  EXPECT_EQ(scene.code, 2);
  EXPECT_NE(scene.out.find("--scene 99 is not a scene"), std::string::npos) << scene.out;
}

}  // namespace
}  // namespace sky

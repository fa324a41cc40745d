/*
 * Tests the script reader and the runner that plays a script into a game. The parsing half feeds
 * text to ParseScript or ParseScriptFile and compares the resulting lines or the exact error
 * string. The running half steps a ScriptRunner frame by frame against a fake host: input commands
 * land in the host's Input, and the test reads that same Input back after the poll. Frames count
 * from 0, and timings are stated as the frame on which an effect shows. Several scripts end in a
 * key press that serves as a witness: the key goes down only if the lines before it let the run go
 * on.
 */
#include "engine/input/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"

namespace sky {
namespace {

// A parse failure is recorded without ending the test, and an empty Script comes back, so a caller
// that indexes `lines` has to assert the size first. The fixed name "t.skyscript" is the prefix
// the run tests expect in messages and positions.
Script Parse(std::string_view text) {
  std::string error;
  auto script = ParseScript(text, "t.skyscript", error);
  EXPECT_TRUE(script) << error;
  return script ? *script : Script{};
}

// ---- Parsing ----

TEST(ScriptParse, ReadsEveryCommand) {
  // Line endings are mixed on purpose of coverage: a "\r" left on "wait 0.5\r\n" would become part
  // of the number and the line would be refused.
  const Script s = Parse(
      "# a level solution\r\n"
      "\r\n"
      "wait 0.5\r\n"
      "  press space 1.25\n"
      "press PadSouth 0\n"
      "key Left down\n"
      "key padstart up\n"
      "tap 960 540\n"
      "touch 2 move 10.5 -3\n"
      "click  Play Button  \n"
      "expect-scene 3\n"
      "expect-pref coins 120\n"
      "expect-pref bestTime none\n"
      "expect-log  Level 1 done # twice  \n"
      "\t# indented comment\n"
      "expect-shown LevelButton2/Ready\n"
      "expect-text  Header/Progress   1 of 15 levels done \n");
  // Seventeen source lines less two comments and one blank leave 14. The assert is fatal because
  // the checks below index up to l[13].
  ASSERT_EQ(s.lines.size(), 14u);
  EXPECT_EQ(s.file, "t.skyscript");
  const auto& l = s.lines;
  EXPECT_EQ(l[0].command, ScriptCommand::Wait);
  EXPECT_EQ(l[0].line, 3);
  EXPECT_FLOAT_EQ(l[0].seconds, 0.5f);
  EXPECT_EQ(l[1].command, ScriptCommand::Press);
  // Control names match in either case ("space", "padstart"), while command names do not: "Wait 1"
  // is refused in the next test.
  EXPECT_EQ(l[1].control, InputControl(Key::Space));
  EXPECT_FLOAT_EQ(l[1].seconds, 1.25f);
  EXPECT_EQ(l[2].control, InputControl(GamepadButton::South));
  EXPECT_EQ(l[3].command, ScriptCommand::Key);
  EXPECT_EQ(l[3].control, InputControl(Key::Left));
  EXPECT_TRUE(l[3].down);
  EXPECT_EQ(l[4].control, InputControl(GamepadButton::Start));
  EXPECT_FALSE(l[4].down);
  EXPECT_EQ(l[5].command, ScriptCommand::Tap);
  EXPECT_EQ(l[5].point, Vec2(960, 540));
  EXPECT_EQ(l[6].command, ScriptCommand::Touch);
  EXPECT_EQ(l[6].touchId, 2);
  EXPECT_EQ(l[6].touchAction, ScriptTouchAction::Move);
  EXPECT_EQ(l[6].point, Vec2(10.5f, -3));
  EXPECT_EQ(l[7].command, ScriptCommand::Click);
  // A click name is the rest of the line with the blanks at both ends removed, so names may
  // contain spaces. A log text differs: it loses its leading blanks but keeps the trailing ones.
  EXPECT_EQ(l[7].text, "Play Button");
  EXPECT_EQ(l[8].scene, 3);
  EXPECT_EQ(l[9].text, "coins");
  // The expected value stays as written text. The run-time check needs that spelling, since "120"
  // and "120.0" ask for different kinds of entry and failure messages echo it.
  EXPECT_EQ(l[9].value, "120");
  EXPECT_EQ(l[10].value, "none");
  EXPECT_EQ(l[11].command, ScriptCommand::ExpectLog);
  EXPECT_EQ(l[11].text, "Level 1 done # twice  ");  // verbatim, '#' and trailing blanks too
  EXPECT_EQ(l[11].line, 14);
  EXPECT_EQ(l[12].command, ScriptCommand::ExpectShown);
  EXPECT_EQ(l[12].text, "LevelButton2/Ready");
  EXPECT_EQ(l[13].command, ScriptCommand::ExpectText);
  EXPECT_EQ(l[13].text, "Header/Progress");
  EXPECT_EQ(l[13].value, "1 of 15 levels done ");  // the text as written after the path
}

TEST(ScriptParse, RefusesBadLinesNamingFileLineAndReason) {
  struct Case {
    const char* line;
    const char* reason;
  };
  // The reasons are compared in full, so a change of wording in the parser has to be made here
  // too. Numbers must use up their whole token ("1s" fails), and "nan" is refused although common
  // float readers accept it: a wait compared against it would have no meaningful end.
  const Case cases[] = {
      {"jump 1", "unknown command 'jump'"},
      {"Wait 1", "unknown command 'Wait'"},
      {"wait", "missing argument (wait SECONDS)"},
      {"wait 1 2", "extra argument '2' (wait SECONDS)"},
      {"wait soon", "'soon' is not a number of seconds"},
      {"wait 1s", "'1s' is not a number of seconds"},
      {"wait nan", "'nan' is not a number of seconds"},
      {"wait -1", "negative time '-1'"},
      {"press Spce 1", "unknown key 'Spce'"},
      {"press Space", "missing argument (press KEY SECONDS)"},
      {"press Space -0.5", "negative time '-0.5'"},
      {"key Space", "missing argument (key KEY down|up)"},
      {"key Space sideways", "bad key action 'sideways' (down or up)"},
      {"key PadNorthh down", "unknown key 'PadNorthh'"},
      {"tap 10", "missing argument (tap X Y)"},
      {"tap 10 y", "'y' is not a number (Y)"},
      {"tap 1 2 3", "extra argument '3' (tap X Y)"},
      {"touch 1 press 10 10", "bad touch phase 'press' (down, move or up)"},
      {"touch -1 down 10 10", "bad touch id '-1' (a whole number, 0 or more)"},
      {"touch 1.5 down 10 10", "bad touch id '1.5' (a whole number, 0 or more)"},
      {"touch 1 down 10", "missing argument (touch ID down|move|up X Y)"},
      {"touch 1 down x 10", "'x' is not a number (X)"},
      {"click", "missing argument (click NAME)"},
      {"click   ", "missing argument (click NAME)"},
      {"expect-scene two", "bad scene 'two' (a whole number, 0 or more)"},
      {"expect-scene 1 2", "extra argument '2' (expect-scene N)"},
      {"expect-pref coins", "missing argument (expect-pref KEY VALUE)"},
      {"expect-pref coins lots", "bad value 'lots' (a number, or none for a missing key)"},
      {"expect-log", "missing argument (expect-log TEXT)"},
      {"expect-shown", "missing argument (expect-shown PATH)"},
      {"expect-hidden Lock Ready", "extra argument 'Ready' (expect-hidden PATH)"},
      {"expect-text Timer", "missing argument (expect-text PATH TEXT)"},
      {"axis PadLeftZ 0.5", "unknown axis 'PadLeftZ' (PadLeftX, PadLeftY, ...)"},
      {"axis PadLeftX 1.5", "bad axis value '1.5' (-1 to 1)"},
      {"axis PadLeftX", "missing argument (axis AXIS VALUE)"},
      {"expect-focus", "missing argument (expect-focus NAME)"},
      {"hook ads", "missing argument (hook NAME ARGS)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    // The bad line is placed third, between good ones. The prefix ":3:" then proves that the
    // comment is counted, and the exact comparison proves that the good neighbours add no messages
    // of their own.
    const auto script = ParseScript(std::string("# header\nwait 1\n") + c.line + "\nwait 2\n",
                                    "lvl.skyscript", error);
    EXPECT_FALSE(script);
    EXPECT_EQ(error, std::string("lvl.skyscript:3: ") + c.reason);
  }
}

TEST(ScriptParse, ReportsEveryBadLineInOrder) {
  std::string error;
  const auto script = ParseScript("wait x\nwait 1\n\npress Spce 1\ntap 1", "a.skyscript", error);
  EXPECT_FALSE(script);
  EXPECT_EQ(error,
            "a.skyscript:1: 'x' is not a number of seconds\n"
            "a.skyscript:4: unknown key 'Spce'\n"
            "a.skyscript:5: missing argument (tap X Y)");
}

// The first line may name the scene the script starts in; further down "#!" is a comment.
TEST(ScriptParse, FirstLineNamesTheStartingScene) {
  struct Case {
    const char* text;
    std::optional<int> scene;
    const char* error;  // "" when the script parses
  };
  // A bare "#!" is accepted and names no scene, but an option after it is checked strictly: an
  // unknown one, a missing number or a negative one refuses the whole script.
  const Case cases[] = {
      {"#! --scene 3\nwait 1\n", 3, ""},
      {"#!--scene 12\r\nwait 1\n", 12, ""},
      {"#!\nwait 1\n", std::nullopt, ""},
      {"wait 1\n", std::nullopt, ""},
      {"# a comment\n#! --scene 3\nwait 1\n", std::nullopt, ""},
      {"#! --scene\nwait 1\n", std::nullopt, "s.skyscript:1: missing argument (--scene N)"},
      {"#! --scene -1\n", std::nullopt,
       "s.skyscript:1: bad scene '-1' (a whole number, 0 or more)"},
      {"#! --frames 3\n", std::nullopt,
       "s.skyscript:1: unknown start option '--frames' (--scene N)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const auto script = ParseScript(c.text, "s.skyscript", error);
    EXPECT_EQ(error, c.error);
    // Only a case with no expected error has a script to look into; the fatal assert keeps the
    // dereference below from touching an empty optional.
    if (!c.error[0]) {
      ASSERT_TRUE(script);
      EXPECT_EQ(script->startScene, c.scene);
    }
  }
}

// A line that repeats a huge token echoes only its start, cut whole at a character.
TEST(ScriptParse, EchoedTextIsCut) {
  std::string error;
  // The echo is limited to 80 bytes: the 4 of "jump" plus 76 of the x's, followed by an ellipsis.
  // Without the limit the message would be as long as the megabyte token.
  EXPECT_FALSE(ParseScript("jump" + std::string(1 << 20, 'x') + "\n", "a.skyscript", error));
  EXPECT_EQ(error, "a.skyscript:1: unknown command 'jump" + std::string(76, 'x') + "\u2026'");
  // A two-byte character straddling the cut is dropped whole.
  std::string wide = "wait 1 " + std::string(79, 'y');
  // The 79 y's leave one byte of the 80, and the first two-byte character would need bytes 80 and
  // 81. The cut therefore falls back to 79, as half a character would make the message invalid
  // UTF-8.
  for (int i = 0; i < 1000; ++i) wide += "\u00e9";
  EXPECT_FALSE(ParseScript(wide, "a.skyscript", error));
  EXPECT_EQ(error,
            "a.skyscript:1: extra argument '" + std::string(79, 'y') + "\u2026' (wait SECONDS)");
  // Short text is echoed whole.
  EXPECT_FALSE(ParseScript("press " + std::string(80, 'k') + " 1", "a.skyscript", error));
  // Exactly 80 bytes still fit, so no ellipsis appears. `error` still held the previous message
  // before this call, so the exact match also shows that it is replaced, not appended to.
  EXPECT_EQ(error, "a.skyscript:1: unknown key '" + std::string(80, 'k') + "'");
}

TEST(ScriptParse, FilesArePrefixedWithTheirPath) {
  const std::filesystem::path dir = testing::TempDir();
  const std::string good = (dir / "script_test_good.skyscript").string();
  const std::string bad = (dir / "script_test_bad.skyscript").string();
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before ParseScriptFile opens it.
  std::ofstream(good) << "wait 1\nexpect-scene 2\n";
  std::ofstream(bad) << "wait 1\nexpect-scene\n";
  std::string error;
  const auto script = ParseScriptFile(good, error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->file, good);
  EXPECT_EQ(script->lines.size(), 2u);

  EXPECT_FALSE(ParseScriptFile(bad, error));
  EXPECT_EQ(error, bad + ":2: missing argument (expect-scene N)");
  const std::string missing = (dir / "no_such.skyscript").string();
  EXPECT_FALSE(ParseScriptFile(missing, error));
  // A file that cannot be opened is reported with its path alone, as there is no line to name.
  EXPECT_EQ(error, missing + ": cannot open the script");
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

// ---- Running ----

// A game stand-in: a scene index, preference entries, clickable names, and a screen that is half
// the reference canvas.
class FakeHost : public ScriptHost {
 public:
  int ActiveScene() override { return scene; }
  std::optional<std::variant<int, float>> PrefValue(std::string_view key) override {
    const auto it = prefs.find(std::string(key));
    // An empty optional means the key has no entry, which is different from an entry of 0:
    // "expect-pref missing 0" fails while "expect-pref missing none" passes.
    if (it == prefs.end()) return std::nullopt;
    return it->second;
  }
  // On refusal the reason goes into `whyNot`, and the runner puts it after "click 'NAME' failed: "
  // in its message. Refused names are not recorded in `clicks`.
  bool Click(std::string_view name, std::string& whyNot) override {
    if (!clickable.contains(std::string(name))) {
      whyNot = "no object named '" + std::string(name) + "'";
      return false;
    }
    clicks.emplace_back(name);
    return true;
  }
  std::optional<std::string> FocusedControl() override { return focused; }
  bool Hook(std::string_view name, std::string_view args, std::string& whyNot) override {
    // Names other than "ads" go to the base class, so the test of an unknown hook exercises the
    // default refusal and its wording.
    if (name != "ads") return ScriptHost::Hook(name, args, whyNot);
    hooks.emplace_back(args);
    return true;
  }
  // The factor is not 1, so a runner that skipped the conversion would be caught: reference (960,
  // 540) must arrive as (480, 270).
  Vec2 ReferenceToScreen(Vec2 reference) override { return reference * 0.5f; }
  Input& input() override { return in; }

  Input in;
  std::optional<std::string> focused;
  int scene = 0;
  // The variant keeps int and float entries apart, which the check "120.0" against the int 120
  // relies on.
  std::map<std::string, std::variant<int, float>> prefs;
  std::set<std::string> clickable;
  std::vector<std::string> clicks;
  std::vector<std::string> hooks;
};

class ScriptRun : public ::testing::Test {
 protected:
  // Replaces the runner but leaves the host as it was, so input, clicks and preferences carry over
  // unless the test resets them. Host fields the script reads can be set before or after this
  // call, as long as that is before the frame that needs them.
  void Start(std::string_view text) {
    runner_ = std::make_unique<ScriptRunner>(Parse(text), host_);
  }
  // One frame as the app runs it: the script, then the poll, then `game` (the frame's updates).
  void Frame(float dt, const std::function<void()>& game = {}) {
    // The script has to act before the poll for its input to show in the same frame; the tests
    // rely on this when they expect a key on frame 0. `game` is tested first because calling an
    // empty std::function throws.
    runner_->BeforeFrame(dt);
    host_.in.BeginFrame();
    if (game) game();
  }
  // Runs until the script stops, at most `limit` frames; returns the number of frames run.
  int RunToEnd(float dt, int limit = 1000) {
    int frames = 0;
    // The limit keeps a script that neither finishes nor fails from hanging the test. Both end
    // states are checked because a failed run does not count as finished.
    while (!runner_->finished() && !runner_->failed() && frames < limit) {
      Frame(dt);
      ++frames;
    }
    return frames;
  }

  // Declared before the runner, so it is destroyed after it and the host passed to the runner
  // outlives it. Tests reset it by assignment, which keeps its address unchanged.
  FakeHost host_;
  std::unique_ptr<ScriptRunner> runner_;
};

// The frame on which a key comes up after "wait S"; the frame dt sum decides.
TEST_F(ScriptRun, WaitsByTheSumOfFrameTimes) {
  struct Case {
    float dt;
    const char* wait;
    int upFrame;
  };
  // Frame f comes f x dt after frame 0, where the wait starts. With dt 0.3 and a wait of 1, frame
  // 3 stands at 0.9 and is too early, so the key comes up on frame 4 at 1.2.
  const Case cases[] = {
      {0.25f, "1", 4},  {1.f / 60, "1", 60},
      {0.1f, "1", 10},  {0.3f, "1", 4},  // the first frame at or past the time
      {0.1f, "0.3", 3},                  // 3 x 0.1f falls short of 0.3f by float rounding only
      {0.1f, "0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("dt ") + std::to_string(c.dt) + " wait " + c.wait);
    Start(std::string("key A down\nwait ") + c.wait + "\nkey A up\n");
    // Stays -1 if the release is not seen within 200 frames, so a wait that hangs shows up as a
    // failed comparison.
    int upFrame = -1;
    for (int f = 0; f < 200 && upFrame < 0; ++f) {
      Frame(c.dt);
      if (f == 0) {
        EXPECT_TRUE(host_.in.GetKeyDown(Key::A));
      }
      if (host_.in.GetKeyUp(Key::A)) upFrame = f;
    }
    // A press that lasts no time is still seen: down on frame 0, up on frame 1.
    EXPECT_EQ(upFrame, std::max(c.upFrame, 1));
    EXPECT_TRUE(runner_->finished());
    // The host survives into the next case, so its key state is cleared here; otherwise the press
    // and release of this case could colour the first frame of the next.
    host_.in = Input();
  }
}

TEST_F(ScriptRun, PressHoldsForItsDurationThenGoesOn) {
  // A press blocks the lines after it until its time is up, and the next line starts on the very
  // frame of the release. Space is held on frames 0 to 4 and released on 5, where South goes down
  // for frames 5 and 6; B follows on 7.
  Start("press Space 0.5\npress PadSouth 0.2\nkey B down\n");
  std::vector<int> spaceHeld, southHeld;
  int bDown = -1;
  for (int f = 0; f < 12; ++f) {
    Frame(0.1f);
    if (host_.in.GetKey(Key::Space)) spaceHeld.push_back(f);
    if (host_.in.GetButton(GamepadButton::South)) southHeld.push_back(f);
    if (host_.in.GetKeyDown(Key::B)) bDown = f;
  }
  EXPECT_EQ(spaceHeld, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(southHeld, (std::vector<int>{5, 6}));
  EXPECT_EQ(bDown, 7);
  EXPECT_TRUE(runner_->finished());
  EXPECT_FALSE(runner_->failed());
}

TEST_F(ScriptRun, TapIsDownForOneFrameAtTheConvertedPoint) {
  Start("tap 960 540\ntap 100 200\n");
  std::vector<std::optional<TouchPhase>> phases;
  std::vector<Vec2> positions;
  for (int f = 0; f < 5; ++f) {
    Frame(1.f / 60);
    const Touch* t = host_.in.FindTouch(0);
    // A missing finger is stored as an empty optional, so the list has one entry per frame. The
    // second tap uses finger 0 again and begins on frame 2, after the first has ended on frame 1,
    // leaving frame 4 with no touch.
    phases.push_back(t ? std::optional(t->phase) : std::nullopt);
    if (t) positions.push_back(t->position);
    if (f == 0) {
      EXPECT_EQ(host_.in.pointerPosition(), Vec2(480, 270));
    }
  }
  using P = TouchPhase;
  EXPECT_EQ(phases, (std::vector<std::optional<P>>{P::Began, P::Ended, P::Began, P::Ended, {}}));
  EXPECT_EQ(positions, (std::vector<Vec2>{{480, 270}, {480, 270}, {50, 100}, {50, 100}}));
  EXPECT_TRUE(runner_->finished());
}

TEST_F(ScriptRun, TouchCommandsDragAndTapsUseAFreeFinger) {
  // Finger 0 is held by the script, so the tap has to take finger 1. Frame 0 starts both; frame 1
  // lifts the tap and moves finger 0 to 200 x 0.5 = 100; the wait of 0.1 then puts the lift of
  // finger 0 on frame 2.
  Start(
      "touch 0 down 0 0\n"
      "tap 400 400\n"
      "touch 0 move 200 0\n"
      "wait 0.1\n"
      "touch 0 up 200 0\n");
  Frame(0.1f);
  ASSERT_EQ(host_.in.touchCount(), 2);
  EXPECT_EQ(host_.in.FindTouch(0)->phase, TouchPhase::Began);
  EXPECT_EQ(host_.in.FindTouch(1)->phase, TouchPhase::Began);  // the tap's finger
  EXPECT_EQ(host_.in.FindTouch(1)->position, Vec2(200, 200));
  Frame(0.1f);
  EXPECT_EQ(host_.in.FindTouch(0)->phase, TouchPhase::Moved);
  EXPECT_EQ(host_.in.FindTouch(0)->position, Vec2(100, 0));
  EXPECT_EQ(host_.in.FindTouch(1)->phase, TouchPhase::Ended);
  Frame(0.1f);
  EXPECT_EQ(host_.in.FindTouch(0)->phase, TouchPhase::Ended);
  EXPECT_TRUE(runner_->finished());
}

TEST_F(ScriptRun, ClicksGoToTheHostAndAFailedClickStopsTheRun) {
  host_.clickable = {"Play Button"};
  // The wait separates the two clicks, so the run can be seen healthy on frame 0 before "Quit",
  // which the host does not list, fails on frame 1.
  Start("click Play Button\nwait 0.1\nclick Quit\nkey A down\n");
  Frame(0.1f);
  EXPECT_EQ(host_.clicks, std::vector<std::string>{"Play Button"});
  EXPECT_FALSE(runner_->failed());
  Frame(0.1f);
  EXPECT_TRUE(runner_->failed());
  EXPECT_FALSE(runner_->finished());
  EXPECT_EQ(runner_->message(), "t.skyscript:3: click 'Quit' failed: no object named 'Quit'");
  // The position stays on the line that failed instead of moving on, so it agrees with the
  // message.
  EXPECT_EQ(runner_->Position(), "t.skyscript:3");
  Frame(0.1f);
  EXPECT_FALSE(host_.in.GetKey(Key::A));  // nothing after the failure runs
}

TEST_F(ScriptRun, HooksGoToTheHostWithTheRestOfTheLineAndAnUnknownOneStopsTheRun) {
  // Hooks take no time: both lines run on frame 0, so the first is recorded before the second
  // stops the run.
  Start("hook ads  no-fill  \nhook lights off\nkey A down\n");
  Frame(0.1f);
  EXPECT_EQ(host_.hooks, std::vector<std::string>{"no-fill"});  // stray blanks go
  EXPECT_TRUE(runner_->failed());
  EXPECT_EQ(runner_->message(),
            "t.skyscript:2: hook 'lights' failed: no developer hook named 'lights'");
  EXPECT_FALSE(host_.in.GetKey(Key::A));
}

TEST_F(ScriptRun, ChecksPassOrFailWithTheirLine) {
  struct Case {
    const char* check;
    const char* message;  // "" when the check passes
  };
  // A value with a decimal point does not match an int entry, even at the same amount. Floats get
  // a tolerance: near 0.75 an error of 0.00009 passes and 0.0002 fails, while near 1000 an error
  // of 0.05 passes and 0.2 fails. The log cases show that lines written before Start are not
  // searched.
  const Case cases[] = {
      {"expect-scene 2", ""},
      {"expect-scene 3", "expected scene 3, got 2"},
      {"expect-pref coins 120", ""},
      {"expect-pref coins 121", "expected pref 'coins' = 121, got 120"},
      {"expect-pref coins 120.0", "expected pref 'coins' = 120.0, got 120 (an int entry)"},
      {"expect-pref volume 0.75", ""},
      {"expect-pref volume 0.75009", ""},  // within 1e-4
      {"expect-pref volume 0.7502", "expected pref 'volume' = 0.7502, got 0.75"},
      {"expect-pref bestTime 1000.05", ""},  // tolerance grows with the value
      {"expect-pref bestTime 1000.2", "expected pref 'bestTime' = 1000.2, got 1000"},
      {"expect-pref missing none", ""},
      {"expect-pref coins none", "expected pref 'coins' to be missing, got 120"},
      {"expect-pref missing 0", "expected pref 'missing' = 0, got none (missing)"},
      {"expect-log level 4 loaded", ""},
      {"expect-log level 5", "expected a log line containing 'level 5', got none in 1 lines"},
      {"expect-log before the run",
       "expected a log line containing 'before the run', got none in 1 lines"},
      {"expect-focus PlayButton", ""},
      {"expect-focus QuitButton", "expected the focus on 'QuitButton', got 'PlayButton'"},
      {"expect-focus none", "expected the focus on no menu, got 'PlayButton'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.check);
    // A fresh host also clears the Input, where a passing case has left A held; the next failing
    // case would otherwise see the key down.
    host_ = FakeHost();
    host_.scene = 2;
    host_.prefs = {{"coins", 120}, {"volume", 0.75f}, {"bestTime", 1000.f}};
    host_.focused = "PlayButton";
    Log::Info("before the run");
    // The wait moves the check to frame 1, after the log line written during frame 0. The check
    // does not wait for its condition: it passes or fails on that frame, and A goes down on the
    // same frame if it passed.
    Start(std::string("wait 0.1\n") + c.check + "\nkey A down\n");
    Frame(0.1f, [] { Log::Info("level 4 loaded"); });
    Frame(0.1f);
    if (*c.message) {
      EXPECT_TRUE(runner_->failed());
      EXPECT_EQ(runner_->message(), std::string("t.skyscript:2: ") + c.message);
      EXPECT_FALSE(host_.in.GetKey(Key::A));
    } else {
      EXPECT_FALSE(runner_->failed()) << runner_->message();
      EXPECT_TRUE(runner_->finished());
      EXPECT_TRUE(host_.in.GetKeyDown(Key::A));
    }
  }
}

TEST_F(ScriptRun, AxisLinesLeanTheStickUntilTheNextAndNoMenuReadsNone) {
  // With dt 0.05 the wait ends on frame 2, where the remaining lines run together. LeftX returns
  // to 0 there, while LeftY keeps its 1 because no later line touches it. The host's focus is
  // unset, which is what "none" asks for.
  Start("axis PadLeftX -0.8\nwait 0.1\naxis padlefty 1\naxis PadLeftX 0\nexpect-focus none\n");
  Frame(0.05f);
  EXPECT_FLOAT_EQ(host_.in.GetAxis(GamepadAxis::LeftX), -0.8f);
  Frame(0.05f);
  EXPECT_FLOAT_EQ(host_.in.GetAxis(GamepadAxis::LeftX), -0.8f);
  RunToEnd(0.05f);
  EXPECT_FALSE(runner_->failed()) << runner_->message();
  EXPECT_FLOAT_EQ(host_.in.GetAxis(GamepadAxis::LeftX), 0);
  EXPECT_FLOAT_EQ(host_.in.GetAxis(GamepadAxis::LeftY), 1);
}

TEST_F(ScriptRun, FinishesAfterTheLastWaitAndReportsWhereItStands) {
  Start("# nothing yet\nwait 1\n");
  Frame(0.5f);
  EXPECT_FALSE(runner_->finished());
  EXPECT_EQ(runner_->Position(), "t.skyscript:2");
  // The wait started on frame 0, so frame 1 stands at 0.5 and frame 2 at 1.0, where it ends.
  // time() counts the dt of the three frames run, hence 1.5 and not 1.
  EXPECT_EQ(RunToEnd(0.5f), 2);
  EXPECT_TRUE(runner_->finished());
  EXPECT_DOUBLE_EQ(runner_->time(), 1.5);

  // An empty text is a valid script with no lines, and one frame is enough to finish it.
  Start("");
  Frame(0.1f);
  EXPECT_TRUE(runner_->finished());
}

}  // namespace
}  // namespace sky

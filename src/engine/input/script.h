#pragma once
// Input scripts (*.skyscript): a run driven like a player would, plus checks. One command a line:
//
//   wait S                      let S seconds of run time pass (the sum of frame dts)
//   press KEY S                 hold a key or gamepad button ("Space", "PadSouth") for S seconds
//   key KEY down|up             press or release a key or gamepad button and go on at once
//   axis AXIS VALUE             lean a gamepad stick or trigger ("PadLeftX 0.8", y up positive)
//                               and go on at once; it stays there until the next axis line
//   tap X Y                     a touch goes down, and comes up on the next frame
//   touch ID down|move|up X Y   drive touch ID (drags, multi-touch) and go on at once
//   click NAME                  press the UI object named NAME (the rest of the line)
//   hook NAME ARGS              run the game's developer hook NAME with ARGS (the rest of the
//                               line): "hook ads no-fill" makes the test ad service's next load
//                               find no ad (the game's hooks are listed in its README)
//   expect-scene N              the active scene's build index is N
//   expect-pref KEY VALUE       the preference KEY holds VALUE, or is missing for VALUE "none"
//   expect-log TEXT             some line logged since the runner started contains TEXT (the rest
//                               of the line, verbatim)
//   expect-shown PATH           an object at PATH is shown (active in the hierarchy)
//   expect-hidden PATH          objects at PATH exist and none of them is shown
//   expect-text PATH TEXT       the shown object at PATH, or the first shown label inside it, reads
//                               TEXT (the rest of the line, verbatim)
//   expect-focus NAME           the control that the menu keys would press now is named NAME
//                               ("none": no menu is shown)
//
// PATH is an object's name, or names joined by '/' from an object down through its children
// ("LevelButton2/Ready"); several objects may share a name, and each is tried.
//
// X Y are reference pixels of the 1920x1080 canvas, origin bottom-left. Lines starting with '#'
// are comments; blank lines are ignored. A first line "#! --scene N" names the scene the script
// starts in, so the file alone says how to replay it (the app uses it unless its own command
// line names a scene; a "#!" line further down is a plain comment). The whole file is checked
// before a run starts, and every bad line is reported as "file:line: reason".
//
// Running: ScriptRunner::BeforeFrame(dt) is called once per frame before Input::BeginFrame. It
// runs lines in order until one makes it wait (wait, press, tap), queueing their input on the
// host's Input, so a scripted run goes through the same input paths as a played one. Checks read
// the game as the previous frame left it: after a click that loads a scene, wait before
// expect-scene.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/math.h"

namespace sky {

enum class ScriptCommand {
  Wait,
  Press,
  Key,
  Tap,
  Touch,
  Click,
  ExpectScene,
  ExpectPref,
  ExpectLog,
  ExpectShown,
  ExpectHidden,
  ExpectText,
  Axis,
  ExpectFocus,
  Hook
};
enum class ScriptTouchAction { Down, Move, Up };

// A key or a gamepad button, as `press` and `key` name them.
using InputControl = std::variant<Key, GamepadButton>;

// One command; only the fields its command uses are set.
struct ScriptLine {
  int line = 0;  // 1-based line in the file
  ScriptCommand command = ScriptCommand::Wait;
  float seconds = 0;                                        // wait, press
  InputControl control = Key::Space;                        // press, key
  GamepadAxis axis = GamepadAxis::LeftX;                    // axis (value in `seconds`)
  bool down = true;                                         // key
  int touchId = 0;                                          // touch
  ScriptTouchAction touchAction = ScriptTouchAction::Down;  // touch
  Vec2 point{};                                             // tap, touch: reference pixels
  int scene = 0;                                            // expect-scene
  std::string text{};   // click, expect-focus, hook: the name; expect-log: the text; expect-pref:
                        // the key; expect-shown, expect-hidden, expect-text: the path
  std::string value{};  // expect-pref: the value as written, "none" or a number; expect-text: the
                        // text; hook: the arguments
};

struct Script {
  std::string file;  // as given; prefixes every message
  std::vector<ScriptLine> lines{};
  std::optional<int> startScene{};  // from a first line "#! --scene N"
};

// Parses a whole script. On bad lines returns nullopt and sets `error` to one "file:line: reason"
// per bad line, in line order, separated by newlines.
std::optional<Script> ParseScript(std::string_view text, std::string_view file, std::string& error);
// Reads and parses a file; an unreadable file gives an error naming the path.
std::optional<Script> ParseScriptFile(const std::string& path, std::string& error);

// What a check sees of the objects at a path (see expect-shown above).
struct ScriptSight {
  bool shown = false;                 // one of them is active in the hierarchy
  std::optional<std::string> text{};  // the label of the first shown one that has one
};

// What the runner needs from the game. The host outlives the runner.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Build index of the active scene.
  virtual int ActiveScene() = 0;
  // The preference entry, or nullopt when the key is missing.
  virtual std::optional<std::variant<int, float>> PrefValue(std::string_view key) = 0;
  // Presses the UI object named `name`; on failure says why (not found, inactive, ...).
  virtual bool Click(std::string_view name, std::string& whyNot) = 0;
  // The objects at `path`, or nullopt when no object has that path. A host without objects to
  // show has none.
  virtual std::optional<ScriptSight> Look(std::string_view /*path*/) { return std::nullopt; }
  // The name of the control the menu keys would press, or nullopt when no menu is shown.
  virtual std::optional<std::string> FocusedControl() { return std::nullopt; }
  // Runs the game's developer hook `name` with `args`; on failure says why (no such hook, bad
  // arguments, ...). A host without hooks has none.
  virtual bool Hook(std::string_view name, std::string_view /*args*/, std::string& whyNot) {
    whyNot = "no developer hook named '" + std::string(name) + "'";
    return false;
  }
  // Reference canvas pixels to screen pixels (both bottom-left origin).
  virtual Vec2 ReferenceToScreen(Vec2 reference) = 0;
  virtual Input& input() = 0;
};

class ScriptRunner {
 public:
  // Starts collecting log lines for expect-log at once.
  ScriptRunner(Script script, ScriptHost& host);
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Runs due lines; `dt` is the real length of the frame that follows (negative counts as 0).
  void BeforeFrame(float dt);

  bool finished() const { return finished_; }  // every line ran and passed
  bool failed() const { return failed_; }      // a check or click failed; nothing more runs
  // "file:line: expected ..., got ..." after a failure, else empty.
  const std::string& message() const { return message_; }
  // Where the runner stands, "file:line" (the line it waits on or failed at), for reports of a
  // run that ended before the script did.
  std::string Position() const;
  // Seconds of run time so far.
  double time() const { return time_; }

 private:
  void Execute(const ScriptLine& l);
  void Fail(const ScriptLine& l, const std::string& what);
  void Press(const InputControl& c, bool down);
  void Check(const ScriptLine& l);
  int FreeTouchId() const;

  Script script_;
  ScriptHost& host_;
  LogCapture log_;
  size_t next_ = 0;  // index of the next line to run
  double time_ = 0;
  std::optional<double> waitUntil_;      // wait or press: go on when time_ reaches it
  std::optional<InputControl> holding_;  // press: released when the wait ends
  std::optional<int> tapFinger_;         // tap: lifted on the next frame
  Vec2 tapPoint_;
  std::vector<int> touchesDown_;  // touch ids the script holds down
  bool finished_ = false;
  bool failed_ = false;
  std::string message_;
};

}  // namespace sky

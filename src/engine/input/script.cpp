/*
 * Turns script text into a list of checked commands, then plays them against a running game, frame
 * by frame. Parsing looks up the first word of each line in a command table and fills a
 * ScriptLine; one bad line is enough for the whole script to be refused. The runner keeps the
 * index of the next line and a clock summed from frame times, and each frame it runs lines until
 * one has to wait. Actions go to the host or its Input, checks question the host or the captured
 * log, and the first failure stops the run for good.
 */
#include "engine/input/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace sky {
namespace {

// Frame dts summed in double still drift by a few ulps; a wait that is due within this much is due
// now, rather than one frame late.
constexpr double kTimeSlack = 1e-6;

// One row of the command table. ParseLine picks its way of cutting up the line from `args`, and
// quotes `usage` in messages about missing or extra arguments.
struct CommandInfo {
  std::string_view name;
  ScriptCommand command;
  std::string_view usage;
  int args;  // words after the command; -1: the rest of the line is one argument; -2: one word,
             // then the rest of the line
};

// ParseLine finds commands by name, so the order of rows is free. A new command also needs a case
// in ParseLine if its argument count is fixed, and one in ScriptRunner::Execute.
constexpr CommandInfo kCommands[] = {
    {"wait", ScriptCommand::Wait, "wait SECONDS", 1},
    {"press", ScriptCommand::Press, "press KEY SECONDS", 2},
    {"key", ScriptCommand::Key, "key KEY down|up", 2},
    {"tap", ScriptCommand::Tap, "tap X Y", 2},
    {"touch", ScriptCommand::Touch, "touch ID down|move|up X Y", 4},
    {"click", ScriptCommand::Click, "click NAME", -1},
    {"expect-scene", ScriptCommand::ExpectScene, "expect-scene N", 1},
    {"expect-pref", ScriptCommand::ExpectPref, "expect-pref KEY VALUE", 2},
    {"expect-log", ScriptCommand::ExpectLog, "expect-log TEXT", -1},
    {"expect-shown", ScriptCommand::ExpectShown, "expect-shown PATH", 1},
    {"expect-hidden", ScriptCommand::ExpectHidden, "expect-hidden PATH", 1},
    {"expect-text", ScriptCommand::ExpectText, "expect-text PATH TEXT", -2},
    {"axis", ScriptCommand::Axis, "axis AXIS VALUE", 2},
    {"expect-focus", ScriptCommand::ExpectFocus, "expect-focus NAME", 1},
    {"hook", ScriptCommand::Hook, "hook NAME ARGS", -2},
};

// Line ends are not blanks here: ParseScript has already removed the '\n' and one '\r' before it.
bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Runs of blanks count as one separator, so no word is ever empty, and a blank line gives an empty
// list. The views point into the caller's text and are valid only as long as it is.
std::vector<std::string_view> Split(std::string_view s) {
  std::vector<std::string_view> out;
  for (s = TrimLeft(s); !s.empty(); s = TrimLeft(s)) {
    // The loop header has trimmed the left side, so the first character is not a blank and n ends
    // at 1 or more; that is what makes the loop advance.
    size_t n = 0;
    while (n < s.size() && !IsSpace(s[n])) ++n;
    out.push_back(s.substr(0, n));
    s.remove_prefix(n);
  }
  return out;
}

// Echoed text is cut, so a line that repeats a huge token gives a message that fits a terminal.
constexpr size_t kQuoteLimit = 80;

// Puts echoed text in single quotes for a message. Text over the limit ends in an ellipsis inside
// the quotes.
std::string Quote(std::string_view s) {
  bool cut = false;
  if (s.size() > kQuoteLimit) {
    // s[n] is the first byte to be dropped and exists because s is longer than the limit. If a
    // three-byte character fills bytes 79 to 81, s[80] is a continuation byte, n drops to 79 and
    // the whole character is left out.
    size_t n = kQuoteLimit;
    // Never in the middle of a UTF-8 sequence: back up over continuation bytes.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s = s.substr(0, n);
    cut = true;
  }
  std::string out;
  // Two quotes plus the three UTF-8 bytes of the ellipsis.
  out.reserve(s.size() + 5);
  out += '\'';
  out += s;
  if (cut) out += "\u2026";
  out += '\'';
  return out;
}

// The whole word must be a number: "1.5s" fails because parsing stops before the 's'. from_chars
// ignores the locale but does accept "inf" and "nan", hence the test for a finite value.
std::optional<double> ParseNumber(std::string_view s) {
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Whole word only, as in ParseNumber. For an integer type "3.0" is refused, since parsing stops at
// the point, and so is a value that does not fit Int.
template <typename Int>
std::optional<Int> ParseInteger(std::string_view s) {
  Int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Keys are tried first, so a name known to both lookups would mean the key.
std::optional<InputControl> ControlFromName(std::string_view name) {
  if (const auto key = KeyFromName(name)) return InputControl(*key);
  if (const auto button = GamepadButtonFromName(name)) return InputControl(*button);
  return std::nullopt;
}

// Narrowing to float first gives the shortest text that reads back as the same float: a stored
// 0.1f prints as 0.1, not as 0.10000000149.
std::string FloatText(double v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// Parses one non-comment, non-blank line into `out`; returns the reason it is bad, if it is.
std::optional<std::string> ParseLine(std::string_view text, ScriptLine& out) {
  // The line must hold at least one word, or front() below has nothing to return; ParseScript
  // skips blank lines before calling.
  const std::vector<std::string_view> words = Split(text);
  const std::string_view name = words.front();
  const CommandInfo* info = nullptr;
  for (const CommandInfo& c : kCommands)
    if (c.name == name) info = &c;
  if (!info) return "unknown command " + Quote(name);
  out.command = info->command;
  const auto usage = [info] { return " (" + std::string(info->usage) + ")"; };

  // One word, then free text. The text is cut from the line itself rather than joined from
  // `words`, so blanks inside it survive: "expect-text Menu/Title Hello  world" gives the path
  // "Menu/Title" and the value "Hello  world" with both spaces.
  if (info->args == -2) {
    // The command, the first argument and at least one word of the rest.
    if (words.size() < 3) return "missing argument" + usage();
    std::string_view rest = TrimLeft(TrimLeft(text).substr(name.size()));
    out.text = std::string(words[1]);
    rest = TrimLeft(rest.substr(words[1].size()));
    // A hook's arguments lose stray blanks at the end; a text to expect is taken as written.
    if (out.command == ScriptCommand::Hook) rest = Trim(rest);
    out.value = std::string(rest);
    return std::nullopt;
  }
  // Only -1 is left here: all that follows the command is one argument. Blanks before it are
  // dropped for click and expect-log alike.
  if (info->args < 0) {
    std::string_view rest = TrimLeft(TrimLeft(text).substr(name.size()));
    // A UI name loses stray blanks at the end; log text is taken exactly as written.
    if (out.command == ScriptCommand::Click) rest = Trim(rest);
    if (rest.empty()) return "missing argument" + usage();
    out.text = std::string(rest);
    return std::nullopt;
  }

  // From here on the count is exact. "tap 10 20 30" has three arguments where two are wanted, so
  // the message quotes args[2], the '30'.
  const auto wanted = static_cast<size_t>(info->args);
  const std::vector<std::string_view> args(words.begin() + 1, words.end());
  if (args.size() < wanted) return "missing argument" + usage();
  if (args.size() > wanted) return "extra argument " + Quote(args[wanted]) + usage();

  // This helper and the next three store a converted argument in `out` and return nullopt, or
  // return the reason it is bad. The switch below passes that result on, so the first bad argument
  // decides the message.
  const auto seconds = [&](std::string_view s) -> std::optional<std::string> {
    const auto v = ParseNumber(s);
    if (!v) return Quote(s) + " is not a number of seconds";
    if (*v < 0) return "negative time " + Quote(s);
    out.seconds = static_cast<float>(*v);
    return std::nullopt;
  };
  const auto control = [&](std::string_view s) -> std::optional<std::string> {
    const auto c = ControlFromName(s);
    if (!c) return "unknown key " + Quote(s);
    out.control = *c;
    return std::nullopt;
  };
  const auto point = [&](std::string_view xs, std::string_view ys) -> std::optional<std::string> {
    const auto x = ParseNumber(xs), y = ParseNumber(ys);
    if (!x) return Quote(xs) + " is not a number (X)";
    if (!y) return Quote(ys) + " is not a number (Y)";
    out.point = {static_cast<float>(*x), static_cast<float>(*y)};
    return std::nullopt;
  };
  // `what` names the argument in the message and `into` is the field to fill, so touch ids and
  // scene numbers share one rule.
  const auto wholeNumber = [&](std::string_view s, const char* what,
                               int& into) -> std::optional<std::string> {
    const auto v = ParseInteger<int>(s);
    if (!v || *v < 0)
      return std::string("bad ") + what + " " + Quote(s) + " (a whole number, 0 or more)";
    into = *v;
    return std::nullopt;
  };

  switch (out.command) {
    case ScriptCommand::Wait:
      return seconds(args[0]);
    case ScriptCommand::Press:
      if (auto e = control(args[0])) return e;
      return seconds(args[1]);
    case ScriptCommand::Key:
      if (auto e = control(args[0])) return e;
      if (args[1] != "down" && args[1] != "up")
        return "bad key action " + Quote(args[1]) + " (down or up)";
      out.down = args[1] == "down";
      return std::nullopt;
    case ScriptCommand::Tap:
      return point(args[0], args[1]);
    case ScriptCommand::Touch:
      if (auto e = wholeNumber(args[0], "touch id", out.touchId)) return e;
      if (args[1] == "down") {
        out.touchAction = ScriptTouchAction::Down;
      } else if (args[1] == "move") {
        out.touchAction = ScriptTouchAction::Move;
      } else if (args[1] == "up") {
        out.touchAction = ScriptTouchAction::Up;
      } else {
        return "bad touch phase " + Quote(args[1]) + " (down, move or up)";
      }
      return point(args[2], args[3]);
    case ScriptCommand::ExpectScene:
      return wholeNumber(args[0], "scene", out.scene);
    case ScriptCommand::ExpectPref:
      // The number is only tested here and kept as text, because whether to compare it as an int
      // or a float depends on the stored entry. Check relies on this test when it parses the value
      // again.
      if (args[1] != "none" && !ParseNumber(args[1]))
        return "bad value " + Quote(args[1]) + " (a number, or none for a missing key)";
      out.text = std::string(args[0]);
      out.value = std::string(args[1]);
      return std::nullopt;
    case ScriptCommand::ExpectShown:
    case ScriptCommand::ExpectHidden:
    case ScriptCommand::ExpectFocus:
      out.text = std::string(args[0]);
      return std::nullopt;
    case ScriptCommand::Axis: {
      const auto axis = GamepadAxisFromName(args[0]);
      if (!axis) return "unknown axis " + Quote(args[0]) + " (PadLeftX, PadLeftY, ...)";
      const auto v = ParseNumber(args[1]);
      // The range is tested on the double, before narrowing, and both ends are allowed.
      if (!v || *v < -1 || *v > 1) return "bad axis value " + Quote(args[1]) + " (-1 to 1)";
      out.axis = *axis;
      // An axis line has no duration, so its value travels in `seconds` and Execute reads it from
      // there.
      out.seconds = static_cast<float>(*v);
      return std::nullopt;
    }
    case ScriptCommand::Click:
    case ScriptCommand::ExpectLog:
    case ScriptCommand::ExpectText:
    case ScriptCommand::Hook:
      break;  // handled above
  }
  return std::nullopt;
}

// The options of a first line "#! --scene N": where the script starts.
std::optional<std::string> ParseStartLine(std::string_view text, Script& script) {
  const std::vector<std::string_view> words = Split(text);
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] != "--scene") return "unknown start option " + Quote(words[i]) + " (--scene N)";
    if (i + 1 >= words.size()) return "missing argument (--scene N)";
    // The increment steps onto the number, so the loop's own ++i then moves past it to the next
    // option.
    const auto v = ParseInteger<int>(words[++i]);
    if (!v || *v < 0) return "bad scene " + Quote(words[i]) + " (a whole number, 0 or more)";
    script.startScene = *v;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Script> ParseScript(std::string_view text, std::string_view file,
                                  std::string& error) {
  Script script{.file = std::string(file)};
  error.clear();
  int number = 0;
  // `<=` lets the piece after the last newline through, even an empty one. Without a further
  // newline pos becomes size + 1, which ends the loop.
  for (size_t pos = 0; pos <= text.size();) {
    const size_t eol = text.find('\n', pos);
    std::string_view line = text.substr(pos, eol == std::string_view::npos ? eol : eol - pos);
    pos = eol == std::string_view::npos ? text.size() + 1 : eol + 1;
    // Blank lines and comments are counted too, so the numbers in messages match the file.
    ++number;
    // Accepts files with CRLF line ends; otherwise the '\r' would stick to the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only at the very start of the first line. Anywhere else the text begins with '#' and is
    // skipped as a comment below.
    if (number == 1 && line.starts_with("#!")) {
      if (const auto reason = ParseStartLine(line.substr(2), script)) {
        error += script.file + ":1: " + *reason;
      }
      continue;
    }
    const std::string_view content = TrimLeft(line);
    if (content.empty() || content.front() == '#') continue;
    ScriptLine parsed{.line = number};
    if (const auto reason = ParseLine(line, parsed)) {
      // A bad line does not stop the loop. Reasons pile up, one per line of `error`, and the lines
      // that did parse are thrown away at the end.
      if (!error.empty()) error += '\n';
      error += script.file + ":" + std::to_string(number) + ": " + *reason;
    } else {
      script.lines.push_back(std::move(parsed));
    }
  }
  if (!error.empty()) return std::nullopt;
  return script;
}

std::optional<Script> ParseScriptFile(const std::string& path, std::string& error) {
  // Binary mode leaves the bytes as they are; ParseScript deals with CRLF. An empty file gives a
  // script without lines, which a runner finishes on its first frame.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the script";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = path + ": cannot read the script";
    return std::nullopt;
  }
  return ParseScript(text.str(), path, error);
}

// ---- Runner ----

ScriptRunner::ScriptRunner(Script script, ScriptHost& host)
    : script_(std::move(script)), host_(host) {}

void ScriptRunner::BeforeFrame(float dt) {
  if (!finished_ && !failed_) {
    // A tap spans two calls: Execute put the finger down during the previous one. It lifts at the
    // point where it went down, before any further line runs.
    if (tapFinger_) {
      host_.input().TouchUp(*tapFinger_, tapPoint_);
      host_.input().SetPointer(tapPoint_);
      tapFinger_.reset();
    }
    // Lines that do not wait all run in the same call. With "key A down", "click Play", "wait 1",
    // the first two act at once and the third holds the loop.
    while (!failed_) {
      if (waitUntil_) {
        // The wait is not over, so the loop ends for this frame. "wait 1" begun at time 0 with
        // frames of 0.25 s lets the next line run in the fifth call, when time_ is 1. "wait 0"
        // goes on in the same call.
        if (time_ + kTimeSlack < *waitUntil_) break;
        waitUntil_.reset();
        // The end of a press: exchange empties holding_ and hands over the control to release.
        if (holding_) Press(*std::exchange(holding_, std::nullopt), false);
      }
      // Tested after the wait, so a script that ends in a wait or press is finished only once that
      // time has passed and the key is up.
      if (next_ >= script_.lines.size()) {
        finished_ = true;
        break;
      }
      Execute(script_.lines[next_++]);
      if (tapFinger_) break;  // the finger lifts on the next frame
    }
  }
  // Added last, so the lines above see the time at which this frame starts. The clock keeps going
  // after the script has finished or failed.
  time_ += std::max(0.f, dt);
}

std::string ScriptRunner::Position() const {
  // next_ moves on before a line is executed, so a line that waits, holds a finger or failed is
  // the one before it. While the first line waits, next_ is 1 and line index 0 is reported.
  const bool busy = failed_ || waitUntil_ || tapFinger_;
  size_t i = busy && next_ > 0 ? next_ - 1 : next_;
  if (i >= script_.lines.size()) return script_.file + ": end";
  return script_.file + ":" + std::to_string(script_.lines[i].line);
}

// Sets the flag that ends the loop in BeforeFrame. Each line runs at most once and nothing runs
// after a failure, so the message is written once.
void ScriptRunner::Fail(const ScriptLine& l, const std::string& what) {
  failed_ = true;
  message_ = script_.file + ":" + std::to_string(l.line) + ": " + what;
}

void ScriptRunner::Press(const InputControl& c, bool down) {
  Input& in = host_.input();
  if (const Key* k = std::get_if<Key>(&c)) {
    if (down)
      in.KeyDown(*k);
    else
      in.KeyUp(*k);
  } else {
    // The variant has just two alternatives, so what is not a Key is a GamepadButton.
    const GamepadButton b = std::get<GamepadButton>(c);
    if (down)
      in.ButtonDown(b);
    else
      in.ButtonUp(b);
  }
}

// The lowest id that no touch line holds down: with 0 and 1 held it gives 2. A tap can thus happen
// in the middle of a scripted drag without taking over its finger.
int ScriptRunner::FreeTouchId() const {
  int id = 0;
  while (std::find(touchesDown_.begin(), touchesDown_.end(), id) != touchesDown_.end()) ++id;
  return id;
}

void ScriptRunner::Execute(const ScriptLine& l) {
  Input& in = host_.input();
  switch (l.command) {
    case ScriptCommand::Wait:
      // Counted from the current clock, not from the end of the previous wait, so lateness from
      // frame lengths is not made up later.
      waitUntil_ = time_ + l.seconds;
      break;
    case ScriptCommand::Press:
      Press(l.control, true);
      // BeforeFrame releases this control when the wait set below is over.
      holding_ = l.control;
      waitUntil_ = time_ + l.seconds;
      break;
    case ScriptCommand::Key:
      Press(l.control, l.down);
      break;
    case ScriptCommand::Axis:
      in.SetAxis(l.axis, l.seconds);
      break;
    case ScriptCommand::Tap: {
      const Vec2 p = host_.ReferenceToScreen(l.point);
      const int id = FreeTouchId();
      in.SetPointer(p);
      in.TouchDown(id, p);
      // Makes BeforeFrame leave its loop, so the game gets a frame with the finger down. The id is
      // not added to touchesDown_, since the finger is up again before another line can run.
      tapFinger_ = id;
      tapPoint_ = p;
      break;
    }
    case ScriptCommand::Touch: {
      const Vec2 p = host_.ReferenceToScreen(l.point);
      in.SetPointer(p);
      // Looked up before the list changes. A second "down" for a held id still reaches Input but
      // is not listed twice, so one "up" is enough to free the id.
      const auto held = std::find(touchesDown_.begin(), touchesDown_.end(), l.touchId);
      switch (l.touchAction) {
        case ScriptTouchAction::Down:
          in.TouchDown(l.touchId, p);
          if (held == touchesDown_.end()) touchesDown_.push_back(l.touchId);
          break;
        case ScriptTouchAction::Move:
          in.TouchMove(l.touchId, p);
          break;
        case ScriptTouchAction::Up:
          in.TouchUp(l.touchId, p);
          if (held != touchesDown_.end()) touchesDown_.erase(held);
          break;
      }
      break;
    }
    case ScriptCommand::Click: {
      std::string whyNot;
      if (!host_.Click(l.text, whyNot))
        Fail(l, "click " + Quote(l.text) +
                    " failed: " + (whyNot.empty() ? "no reason given" : whyNot));
      break;
    }
    case ScriptCommand::Hook: {
      std::string whyNot;
      if (!host_.Hook(l.text, l.value, whyNot))
        Fail(l,
             "hook " + Quote(l.text) + " failed: " + (whyNot.empty() ? "no reason given" : whyNot));
      break;
    }
    case ScriptCommand::ExpectScene:
    case ScriptCommand::ExpectPref:
    case ScriptCommand::ExpectLog:
    case ScriptCommand::ExpectShown:
    case ScriptCommand::ExpectHidden:
    case ScriptCommand::ExpectText:
    case ScriptCommand::ExpectFocus:
      Check(l);
      break;
  }
}

// Handles the expect commands. A check that holds does nothing; one that does not calls Fail with
// what was expected and what was found.
void ScriptRunner::Check(const ScriptLine& l) {
  switch (l.command) {
    case ScriptCommand::ExpectScene: {
      const int scene = host_.ActiveScene();
      if (scene != l.scene)
        Fail(l, "expected scene " + std::to_string(l.scene) + ", got " + std::to_string(scene));
      break;
    }
    case ScriptCommand::ExpectPref: {
      const auto value = host_.PrefValue(l.text);
      const std::string key = "pref " + Quote(l.text);
      if (l.value == "none") {
        if (value) {
          const std::string got = std::holds_alternative<int>(*value)
                                      ? std::to_string(std::get<int>(*value))
                                      : FloatText(std::get<float>(*value));
          Fail(l, "expected " + key + " to be missing, got " + got);
        }
        break;
      }
      const std::string expected = "expected " + key + " = " + l.value;
      if (!value) {
        Fail(l, expected + ", got none (missing)");
      } else if (const int* i = std::get_if<int>(&*value)) {
        // An int entry must match exactly and be written as an integer: "3.0" does not match a
        // stored 3, and the message then adds that the entry is an int. Parsing as long long lets
        // 3000000000 be reported as a plain mismatch.
        const auto want = ParseInteger<long long>(l.value);
        if (!want || *want != *i)
          Fail(l, expected + ", got " + std::to_string(*i) + (want ? "" : " (an int entry)"));
      } else {
        const float f = std::get<float>(*value);
        // Dereferenced without a test: ParseLine let only numbers and "none" through, and "none"
        // was dealt with above.
        const double want = *ParseNumber(l.value);
        // Relative for large values, with a floor for small ones: 200 allows a difference of 0.02,
        // while 0.5 and 0 allow 0.0001.
        const double tolerance = 1e-4 * std::max(1.0, std::abs(want));
        // Written as a negated `<=` so that a stored NaN fails the check.
        if (!(std::abs(double(f) - want) <= tolerance)) Fail(l, expected + ", got " + FloatText(f));
      }
      break;
    }
    case ScriptCommand::ExpectLog:
      if (!log_.Contains(l.text))
        Fail(l, "expected a log line containing " + Quote(l.text) + ", got none in " +
                    std::to_string(log_.lines().size()) + " lines");
      break;
    case ScriptCommand::ExpectShown:
    case ScriptCommand::ExpectHidden:
    case ScriptCommand::ExpectText: {
      const auto sight = host_.Look(l.text);
      const std::string what = Quote(l.text);
      // A path without any object fails all three checks, expect-hidden too, so a mistyped path
      // cannot pass as hidden.
      if (!sight) {
        Fail(l, "expected " + what + ", got no object at that path");
      } else if (l.command == ScriptCommand::ExpectShown && !sight->shown) {
        Fail(l, "expected " + what + " shown, got hidden");
      } else if (l.command == ScriptCommand::ExpectHidden && sight->shown) {
        Fail(l, "expected " + what + " hidden, got shown");
      } else if (l.command == ScriptCommand::ExpectText && sight->text != l.value) {
        Fail(l, "expected " + what + " to read " + Quote(l.value) + ", got " +
                    (sight->text ? Quote(*sight->text)
                                 : std::string(sight->shown ? "no label" : "it hidden")));
      }
      break;
    }
    case ScriptCommand::ExpectFocus: {
      const std::optional<std::string> focused = host_.FocusedControl();
      const std::string got = focused ? Quote(*focused) : "no menu shown";
      // "none" asks for no focus at all. For any other name an empty result compares unequal, so a
      // missing menu fails the check too.
      if (l.text == "none" ? focused.has_value() : focused != l.text)
        Fail(l, "expected the focus on " + (l.text == "none" ? "no menu" : Quote(l.text)) +
                    ", got " + got);
      break;
    }
    default:
      break;
  }
}

}  // namespace sky

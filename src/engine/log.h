#pragma once
// The debug log: plain lines, information to stdout and errors to stderr, written verbatim.
// Debug lines (a developer's trace) reach only the sinks, never standard output; a developer
// run echoes them to stderr.
// Tests and input-script checks capture lines through a sink; the console echo can be silenced.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

enum class LogLevel { Info, Error, Debug };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);
  static void Debug(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // A sink sees every line after it was echoed. Returns an id for RemoveSink.
  using Sink = std::function<void(const LogLine&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Echo to stdout/stderr (on by default; unit tests switch it off to keep output short).
  static void SetConsoleEcho(bool on);
  // Echo of debug lines to stderr (off by default; developer runs turn it on).
  static void SetDebugEcho(bool on);
};

// Collects every log line while it lives; the usual way for a test to read the log.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;  // a line that contains the text
  int Count(std::string_view text) const;      // lines equal to the text
  void Clear() { lines_.clear(); }

 private:
  int sink_ = 0;
  std::vector<LogLine> lines_;
};

}  // namespace sky

/*
 * Sends text through Write, which echoes it to the console if the switches allow and then passes
 * it to the registered sinks. One process-wide state, created on first use, holds the switches,
 * the sinks and the next sink id. LogCapture registers a sink for its own lifetime.
 */
#include "engine/log.h"

#include <cstdio>
#include <map>

namespace sky {
namespace {

struct LogState {
  bool echo = true;
  bool debugEcho = false;
  int nextId = 1;
  std::map<int, Log::Sink> sinks;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}
void Log::Debug(std::string_view text) {
  Write(LogLevel::Debug, text);
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // A debug line needs both switches: with echo off, debugEcho alone prints nothing. Sinks below
  // ignore both.
  if (s.echo && (level != LogLevel::Debug || s.debugEcho)) {
    FILE* out = level == LogLevel::Info ? stdout : stderr;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
  }
  // Without sinks the text is never copied into a LogLine.
  if (s.sinks.empty()) return;
  const LogLine line{level, std::string(text)};
  for (auto& [id, sink] : s.sinks) sink(line);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  const int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  State().sinks.erase(id);
}
void Log::SetConsoleEcho(bool on) {
  State().echo = on;
}

void Log::SetDebugEcho(bool on) {
  State().debugEcho = on;
}

LogCapture::LogCapture() {
  sink_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}
LogCapture::~LogCapture() {
  Log::RemoveSink(sink_);
}

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  // Each comparison adds 0 or 1. Unlike Contains, the whole line must match.
  for (const auto& l : lines_) n += l.text == text;
  return n;
}

}  // namespace sky

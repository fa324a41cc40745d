/*
 * Turns JSON text into a two-level map of sections and typed values, then answers lookups from it.
 * Load passes the file's text to Parse, and the typed getters go through Find, falling back when
 * the stored type differs. One process-wide instance starts empty and is replaced by
 * InstallGameConfig.
 */
#include "core/game_config.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/log.h"

namespace sky {

std::optional<GameConfig> GameConfig::Parse(std::string_view text, std::string& error) {
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    error = e.what();  // names the line and column
    return std::nullopt;
  }
  if (!root.is_object()) {
    error = "the top level is not an object of sections";
    return std::nullopt;
  }
  // Filled locally and returned only at the end, so one bad value discards everything read before
  // it.
  GameConfig config;
  for (const auto& [sectionName, section] : root.items()) {
    if (!section.is_object()) {
      error = "section \"" + sectionName + "\" is not an object";
      return std::nullopt;
    }
    // Indexing creates the entry even for a section without names, so HasSection is true for
    // `"links": {}`.
    auto& values = config.sections_[sectionName];
    for (const auto& [name, value] : section.items()) {
      // The stored type decides which getter can read the value: `1` is kept as the double 1.0, so
      // Number finds it while Flag and Text return their fallbacks. Null, arrays and nested
      // objects fail the parse.
      if (value.is_string())
        values.emplace(name, value.get<std::string>());
      else if (value.is_boolean())
        values.emplace(name, value.get<bool>());
      else if (value.is_number())
        values.emplace(name, value.get<double>());
      else {
        error = "\"" + sectionName + "." + name + "\" is not a text, number or true/false";
        return std::nullopt;
      }
    }
  }
  return config;
}

GameConfig GameConfig::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Config: cannot read " + file.string() +
               "; outside services run without identifiers");
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  auto config = Parse(text.str(), error);
  if (!config) {
    Log::Error("Config: " + file.string() + " is broken (" + error +
               "); outside services run without identifiers");
    return {};
  }
  return std::move(*config);
}

bool GameConfig::HasSection(std::string_view section) const {
  return sections_.find(section) != sections_.end();
}

const GameConfig::Value* GameConfig::Find(std::string_view section, std::string_view name) const {
  const auto s = sections_.find(section);
  if (s == sections_.end()) return nullptr;
  const auto v = s->second.find(name);
  // Points into the map itself, so the result must not outlive this config or a change to it.
  return v == s->second.end() ? nullptr : &v->second;
}

std::string GameConfig::Text(std::string_view section, std::string_view name,
                             std::string_view fallback) const {
  const Value* v = Find(section, name);
  const auto* text = v ? std::get_if<std::string>(v) : nullptr;
  return text ? *text : std::string(fallback);
}

double GameConfig::Number(std::string_view section, std::string_view name, double fallback) const {
  const Value* v = Find(section, name);
  const auto* number = v ? std::get_if<double>(v) : nullptr;
  return number ? *number : fallback;
}

bool GameConfig::Flag(std::string_view section, std::string_view name, bool fallback) const {
  const Value* v = Find(section, name);
  const auto* flag = v ? std::get_if<bool>(v) : nullptr;
  return flag ? *flag : fallback;
}

std::string GameConfig::Id(std::string_view name) const {
  std::string id = Text("ids", name);
  if (id.empty()) {
    // Both statics are shared by every GameConfig, so a name reported once stays quiet even after
    // another configuration is installed.
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    const std::lock_guard lock(mutex);
    if (reported.emplace(name).second)
      Log::Error("Config: no id configured for \"" + std::string(name) + "\"");
  }
  return id;
}

std::map<std::string, GameConfig::Value, std::less<>> GameConfig::Section(
    std::string_view section) const {
  const auto s = sections_.find(section);
  return s == sections_.end() ? std::map<std::string, Value, std::less<>>{} : s->second;
}

namespace {
GameConfig& Installed() {
  static GameConfig config;
  return config;
}
}  // namespace

const GameConfig& TheGameConfig() {
  return Installed();
}
// Assigns into the same object, so references from TheGameConfig stay valid and see the new
// values. No lock is taken, so reads on other threads must not overlap this call.
void InstallGameConfig(GameConfig config) {
  Installed() = std::move(config);
}

}  // namespace sky

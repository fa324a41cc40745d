#pragma once
// The game's configuration (assets/config.json): which binding serves each outside service, and
// every identifier the outside world hands us (achievement and leaderboard ids, ad units, the
// video-ads game id, placements, web addresses). Code names a value by its configuration name
// ("AchievementFirstLevel"); the value itself lives only in the file.
//
// The file is an object of sections, each an object of names to strings, numbers or booleans:
//
//   { "services": { "gameServices": "local" }, "ids": { "LeaderboardCoins": "board.coins" } }
//
// A missing or broken file is not fatal: the game runs with an empty configuration (outside
// services fall back to their stand-ins) after one clear line in the log naming the file and
// what is wrong with it.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sky {

class GameConfig {
 public:
  using Value = std::variant<std::string, double, bool>;

  // Reads the text of a config file; on failure returns nothing and says why in `error`
  // (section and name of a bad value, or the JSON reader's message with its position).
  static std::optional<GameConfig> Parse(std::string_view text, std::string& error);

  // Reads `file`. A missing, unreadable or broken file logs one error line naming it and yields
  // an empty configuration.
  static GameConfig Load(const std::filesystem::path& file);

  bool HasSection(std::string_view section) const;

  // A text value, or `fallback` when the section or name is absent or not a text.
  std::string Text(std::string_view section, std::string_view name,
                   std::string_view fallback = {}) const;
  double Number(std::string_view section, std::string_view name, double fallback) const;
  bool Flag(std::string_view section, std::string_view name, bool fallback) const;

  // An outside identifier by its configuration name, from the "ids" section. An unconfigured
  // name logs one error line (once per name) and yields an empty id, which every service binding
  // refuses, so a missing id shows up in the log instead of reaching a service as a made-up one.
  std::string Id(std::string_view name) const;

  // Every name of a section, in order; empty when there is no such section.
  std::map<std::string, Value, std::less<>> Section(std::string_view section) const;

 private:
  const Value* Find(std::string_view section, std::string_view name) const;

  std::map<std::string, std::map<std::string, Value, std::less<>>, std::less<>> sections_;
};

// The process's configuration: what InstallGameConfig last installed, else empty. The game
// installs assets/config.json at start-up; tests install their own.
const GameConfig& TheGameConfig();
void InstallGameConfig(GameConfig config);

}  // namespace sky

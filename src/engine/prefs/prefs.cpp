#include "engine/prefs/prefs.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <utility>

#include <pwd.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace sky {
namespace {

// Same type and same bits: -0.0 differs from 0.0, and a NaN equals itself, so what is saved is
// exactly what was set.
bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* i = std::get_if<std::int32_t>(&a)) return *i == std::get<std::int32_t>(b);
  return std::bit_cast<std::uint32_t>(std::get<float>(a)) ==
         std::bit_cast<std::uint32_t>(std::get<float>(b));
}

void AppendFloat(std::string& out, float f) {
  if (!std::isfinite(f)) {
    out += "null";
    return;
  }
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, f);  // shortest form for a float
  const std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
  out += text;
  // "3" would read back as an integer entry; keep it a float.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace

PreferenceStore::PreferenceStore(Token) {}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  return std::make_unique<PreferenceStore>(Token{});
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& dataDir,
                                                       const PrefsOptions& options) {
  auto store = std::make_unique<PreferenceStore>(Token{});
  store->OpenDatabase(dataDir, options);
  return store;
}

PreferenceStore::~PreferenceStore() {
  if (dirty() && db_) Flush();
}

int PreferenceStore::GetInt(std::string_view key, int def) const {
  const auto it = cache_.find(key);
  if (it == cache_.end()) return def;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
  const auto it = cache_.find(key);
  if (it == cache_.end()) return def;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return cache_.contains(key);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  Set(key, PrefValue(std::in_place_type<std::int32_t>, value));
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  Set(key, PrefValue(std::in_place_type<float>, value));
}

void PreferenceStore::Set(std::string_view key, PrefValue value) {
  const auto it = cache_.find(key);
  if (it != cache_.end()) {
    if (SameValue(it->second, value)) return;
    it->second = value;
  } else {
    cache_.emplace(std::string(key), value);
  }
  if (!dirtyKeys_.contains(key)) dirtyKeys_.emplace(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
  const auto it = cache_.find(key);
  if (it == cache_.end()) return;
  cache_.erase(it);
  if (!dirtyKeys_.contains(key)) dirtyKeys_.emplace(key);
}

void PreferenceStore::DeleteAll() {
  cache_.clear();
  dirtyKeys_.clear();  // the table is emptied first, so the pending per-key work is moot
  deleteAllPending_ = true;
  SyncSoon();  // erasing is for good: a power cut must not bring the old save back
}

std::vector<PrefEntry> PreferenceStore::Entries() const {
  std::vector<PrefEntry> out;
  out.reserve(cache_.size());
  for (const auto& [key, value] : cache_) out.push_back({key, value});
  return out;
}

std::string PreferenceStore::DumpJson() const {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : cache_) {
    if (!first) out += ',';
    first = false;
    // Keys are bytes; a key that is not UTF-8 still prints, with U+FFFD for the bad bytes.
    out += nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += ':';
    if (const auto* i = std::get_if<std::int32_t>(&value))
      out += std::to_string(*i);
    else
      AppendFloat(out, std::get<float>(value));
  }
  out += '}';
  return out;
}

bool PreferenceStore::persistent() const {
  return db_ != nullptr;
}

bool PreferenceStore::Flush() {
  if (!dirty()) {
    // Asked for after the frame's changes were saved already: those are what to sync.
    if (syncPending_ && !fallback_) {
      syncPending_ = false;
      RequestBackgroundSync();
    }
    return true;
  }
  if (fallback_) return false;  // reported once when Open fell back
  if (!db_) {                   // a memory store: the cache is all there is
    dirtyKeys_.clear();
    deleteAllPending_ = false;
    syncPending_ = false;
    return true;
  }
  std::string error;
  SaveTrouble trouble = SaveTrouble::DiskError;
  if (WriteChanges(error, trouble)) {
    dirtyKeys_.clear();
    deleteAllPending_ = false;
    if (std::exchange(syncPending_, false)) RequestBackgroundSync();
    if (writeFailing_) {
      Log::Info("Preferences: saved to " + filePath_.string() + " again after " +
                std::to_string(failedFlushes_) + " failed attempts");
    }
    writeFailing_ = false;
    failedFlushes_ = 0;
    return true;
  }
  lastError_ = "Could not save preferences to " + filePath_.string() + ": " + error;
  saveTrouble_ = trouble;
  if (!writeFailing_) {
    Log::Error("Preferences: " + lastError_ + "; keeping the changes and retrying every frame");
  }
  writeFailing_ = true;
  ++failedFlushes_;
  return false;
}

bool PreferenceStore::Checkpoint() {
  bool flushed = Flush();
  if (!db_) return flushed;
  std::string error;
  bool copied = CheckpointDatabase(error);
  // A log that had filled the disk or reached the file-size limit starts over once copied, so
  // the changes it refused may fit now: quitting then still saves them.
  if (copied && !flushed && Flush()) {
    flushed = true;
    copied = CheckpointDatabase(error);
  }
  if (copied) return flushed;
  lastError_ = "Could not checkpoint preferences in " + filePath_.string() + ": " + error;
  Log::Error("Preferences: " + lastError_ + "; the saved entries stay in the write-ahead log");
  return false;
}

void PreferenceStore::FallBackToMemory(std::string reason) {
  fallback_ = true;
  writeFailing_ = true;
  saveTrouble_ = SaveTrouble::NoFile;
  lastError_ = std::move(reason);
  filePath_.clear();
  Log::Error("Preferences: " + lastError_ +
             "; keeping preferences in memory for this session only");
}

std::filesystem::path DefaultDataDir() {
  // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / "skylift";
  std::filesystem::path home;
  if (const char* h = std::getenv("HOME"); h && h[0]) {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  } else {
    std::error_code ec;
    home = std::filesystem::current_path(ec);
  }
  return home / ".local" / "share" / "skylift";
}

}  // namespace sky

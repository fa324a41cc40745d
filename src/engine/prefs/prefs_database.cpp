// The SQLite side of the preference store: opening and vetting the file, keeping a bad file
// aside, loading the entries, writing a frame's changes in one transaction, and checkpointing.
//
// The table is entries(key TEXT PRIMARY KEY, kind INTEGER, value INTEGER). A float is stored as
// its 32-bit pattern: SQLite would turn a NaN into NULL and could fold -0.0 into 0, and the store
// promises the exact bits back.

#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include <sqlite3.h>

#include "engine/log.h"
#include "engine/prefs/prefs.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// Recognises our own file, and another program's SQLite database as foreign ("SkyL").
constexpr std::int32_t kApplicationId = 0x536B794C;
constexpr int kSchemaVersion = 1;
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
// Open waits a little for another process's lock; a checkpoint at quit or on going to the
// background may wait briefly for readers. A frame's flush only rides out the microseconds for
// which the checkpoint thread can hold a lock (see BriefRetry); longer, it fails and retries on
// the next frame.
constexpr int kOpenBusyMs = 2000;
constexpr int kCheckpointBusyMs = 500;
constexpr int kRunawayFactor = 4;
constexpr int kSyncRetries = 200;
constexpr auto kCheckpointPause = std::chrono::milliseconds(20);
constexpr auto kSyncRetryPause = std::chrono::milliseconds(5);

int BriefRetry(void*, int attempts) {
  if (attempts >= 3) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(100));
  return 1;
}

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStmt {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbHandle = std::unique_ptr<sqlite3, CloseDb>;
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

struct CodeNameEntry {
  int code;
  const char* name;
};
constexpr CodeNameEntry kCodeNames[] = {
    {SQLITE_FULL, "SQLITE_FULL"},
    {SQLITE_IOERR, "SQLITE_IOERR"},
    {SQLITE_IOERR_WRITE, "SQLITE_IOERR_WRITE"},
    {SQLITE_IOERR_FSYNC, "SQLITE_IOERR_FSYNC"},
    {SQLITE_IOERR_READ, "SQLITE_IOERR_READ"},
    {SQLITE_IOERR_TRUNCATE, "SQLITE_IOERR_TRUNCATE"},
    {SQLITE_READONLY, "SQLITE_READONLY"},
    {SQLITE_BUSY, "SQLITE_BUSY"},
    {SQLITE_LOCKED, "SQLITE_LOCKED"},
    {SQLITE_CORRUPT, "SQLITE_CORRUPT"},
    {SQLITE_NOTADB, "SQLITE_NOTADB"},
    {SQLITE_CANTOPEN, "SQLITE_CANTOPEN"},
    {SQLITE_PERM, "SQLITE_PERM"},
    {SQLITE_NOMEM, "SQLITE_NOMEM"},
};

// "SQLITE_FULL", "SQLITE_IOERR_WRITE", or the primary name with the extended number.
std::string CodeName(int rc) {
  for (const auto& e : kCodeNames)
    if (e.code == rc) return e.name;
  for (const auto& e : kCodeNames)
    if (e.code == (rc & 0xff)) return std::string(e.name) + " " + std::to_string(rc);
  return "SQLite error " + std::to_string(rc);
}

// The OS error under an I/O failure tells a full disk or a file-size limit from a dying device.
bool IoFailure(int rc) {
  return (rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_FULL ||
         (rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY;
}

// The errno of the failed call: the write-ahead log's file keeps its own (SQLite's error state
// often does not carry it), then the database file's.
int LastErrno(sqlite3* db, int rc) {
  if (!db || !IoFailure(rc)) return 0;
  int e = 0;
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log &&
      log->pMethods && log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &e) == SQLITE_OK &&
      e != 0)
    return e;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &e) == SQLITE_OK && e != 0)
    return e;
  return sqlite3_system_errno(db);
}

std::string Describe(sqlite3* db, int rc) {
  std::string out = std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + " (" + CodeName(rc);
  if (const int e = LastErrno(db, rc); e != 0) out += ", " + std::string(std::strerror(e));
  return out + ")";
}

SaveTrouble TroubleOf(sqlite3* db, int rc) {
  const int e = LastErrno(db, rc);
  if (e == ENOSPC || e == EFBIG || e == EDQUOT) return SaveTrouble::DiskFull;
  if (e == EROFS || e == EACCES || e == EPERM) return SaveTrouble::ReadOnly;
  switch (rc & 0xff) {
    case SQLITE_FULL:
      return SaveTrouble::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      return SaveTrouble::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return SaveTrouble::Busy;
    default:
      return SaveTrouble::DiskError;
  }
}

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, whose default action kills the
// process and loses every change not yet saved. Ignored, the write fails with EFBIG instead and
// the store treats it as a full disk. A handler the program installed itself is left alone.
void IgnoreFileSizeSignal() {
  struct sigaction current {};
  if (sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

// Runs a statement to completion and resets it; returns SQLITE_OK or the error code, with the
// message in `error` (taken before the reset).
int Run(sqlite3* db, sqlite3_stmt* stmt, std::string* error = nullptr) {
  int rc = sqlite3_step(stmt);
  while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  if (rc != SQLITE_OK && error) *error = Describe(db, rc);
  sqlite3_reset(stmt);
  return rc;
}

int Prepare(sqlite3* db, const char* sql, Stmt& out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out.reset(raw);
  return rc;
}

// Executes one SQL text (possibly several statements); returns SQLITE_OK or the error code.
int Exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK && error) *error = Describe(db, rc);
  return rc;
}

// The first column of the first row of a query, as integer or text.
int QueryFirst(sqlite3* db, const char* sql, std::int64_t* number, std::string* text = nullptr) {
  Stmt stmt;
  int rc = Prepare(db, sql, stmt);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) {
    if (number) *number = sqlite3_column_int64(stmt.get(), 0);
    if (text) {
      const auto* t = sqlite3_column_text(stmt.get(), 0);
      *text = t ? reinterpret_cast<const char*>(t) : "";
    }
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

enum class Verdict {
  Empty,    // a new or never-initialised file: create the schema
  Ours,     // load it
  Foreign,  // another program's database: keep it aside
  Corrupt,  // not a database, or damaged: keep it aside
  Keep,     // ours but unusable without risk (newer schema, cannot read): leave it untouched
};

struct Inspection {
  Verdict verdict = Verdict::Ours;
  std::string reason;  // a phrase that follows the file name in a message
  std::map<std::string, PrefValue, std::less<>> entries;
  int wholePages = 0;  // a file cut short: the pages it still holds whole, for salvage
  int pageSize = 0;
};

Inspection Failure(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
      return {Verdict::Corrupt, "is not an SQLite database", {}};
    case SQLITE_CORRUPT:
      return {Verdict::Corrupt, "is damaged (" + std::string(sqlite3_errmsg(db)) + ")", {}};
    default:
      return {Verdict::Keep, "cannot be read: " + Describe(db, rc), {}};
  }
}

std::string TableList(sqlite3* db) {
  Stmt stmt;
  if (Prepare(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name LIMIT 6",
              stmt) != SQLITE_OK)
    return "";
  std::string out;
  int n = 0;
  while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
    const auto* t = sqlite3_column_text(stmt.get(), 0);
    if (n++ == 5) {
      out += ", ...";
      break;
    }
    out += (out.empty() ? "" : ", ") + std::string(t ? reinterpret_cast<const char*>(t) : "");
  }
  return out;
}

void LoadEntries(sqlite3* db, const fs::path& path, Inspection& ins) {
  Stmt stmt;
  int rc = Prepare(db, "SELECT key, kind, value FROM entries", stmt);
  if (rc != SQLITE_OK) {
    ins = {Verdict::Corrupt,
           "has no usable entries table (" + std::string(sqlite3_errmsg(db)) + ")",
           {}};
    return;
  }
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    const auto* k = static_cast<const char*>(sqlite3_column_blob(stmt.get(), 0));
    std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), 0)));
    const std::int64_t kind = sqlite3_column_int64(stmt.get(), 1);
    const std::int64_t value = sqlite3_column_int64(stmt.get(), 2);
    std::string problem;
    if (sqlite3_column_type(stmt.get(), 1) != SQLITE_INTEGER ||
        (kind != kKindInt && kind != kKindFloat))
      problem = "unknown kind";
    else if (sqlite3_column_type(stmt.get(), 2) != SQLITE_INTEGER ||
             value < std::numeric_limits<std::int32_t>::min() ||
             value > std::numeric_limits<std::int32_t>::max())
      problem = "value is not a 32-bit number";
    if (!problem.empty()) {
      // Left in the file untouched: a later set of the key or DeleteAll replaces it.
      Log::Error("Preferences: ignoring entry '" + key + "' in " + path.string() + ": " + problem);
      continue;
    }
    const auto v = static_cast<std::int32_t>(value);
    if (kind == kKindInt)
      ins.entries.insert_or_assign(std::move(key), PrefValue(std::in_place_type<std::int32_t>, v));
    else
      ins.entries.insert_or_assign(std::move(key), PrefValue(std::bit_cast<float>(v)));
  }
  if (rc != SQLITE_DONE) ins = Failure(db, rc);
}

std::uint32_t BigEndian(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// SQLite writes its file in whole pages, and the header counts them, yet it reads a file that
// lost its tail without complaint: the missing bytes read as zeros, and quick_check still passes
// when they held values. So a file whose size is not a whole number of pages is cut short. With
// an empty log the file must also hold every page its header counts. A log with frames is left
// to SQLite: until it is checkpointed, the newest pages live there and the file may lag behind.
std::optional<Inspection> CutShort(const fs::path& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size < 100) return std::nullopt;  // too short for a header: SQLite refuses it itself
  unsigned char header[100];
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  const bool read = std::fread(header, 1, sizeof header, f) == sizeof header;
  std::fclose(f);
  if (!read) return std::nullopt;
  std::uint32_t pageSize = BigEndian(header + 16, 2);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return std::nullopt;
  const std::uintmax_t walSize = fs::file_size(path.string() + "-wal", ec);
  if (!ec && walSize > 0) return std::nullopt;
  const std::uint32_t counted = BigEndian(header + 28, 4);
  // The count is only kept up to date by writers that also stamp it with the change counter.
  const bool countValid = counted > 0 && BigEndian(header + 92, 4) == BigEndian(header + 24, 4);
  const std::uintmax_t whole = size / pageSize;
  if (size % pageSize == 0 && (!countValid || whole >= counted)) return std::nullopt;
  Inspection ins{Verdict::Corrupt,
                 "is cut short (" + std::to_string(size) + " bytes, where " +
                     (countValid ? "its header counts " + std::to_string(counted) + " pages"
                                 : std::string("whole pages")) +
                     " of " + std::to_string(pageSize) + " bytes)",
                 {}};
  ins.wholePages = static_cast<int>(whole);
  ins.pageSize = static_cast<int>(pageSize);
  return ins;
}

// The entries of a file cut short that can still be read: only its whole pages, loaded into
// memory (never the kept file itself), read forwards and then backwards up to the first page
// that is missing. What the lost tail held stays lost rather than reading as zeros.
std::map<std::string, PrefValue, std::less<>> Salvage(const fs::path& file, int pages,
                                                      int pageSize) {
  std::map<std::string, PrefValue, std::less<>> out;
  const auto bytes = static_cast<sqlite3_int64>(pages) * pageSize;
  if (bytes <= 0) return out;
  auto* image = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(bytes)));
  if (!image) return out;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  const bool read =
      f && std::fread(image, 1, static_cast<size_t>(bytes), f) == static_cast<size_t>(bytes);
  if (f) std::fclose(f);
  sqlite3* raw = nullptr;
  if (!read || sqlite3_open(":memory:", &raw) != SQLITE_OK) {
    sqlite3_free(image);
    sqlite3_close(raw);
    return out;
  }
  DbHandle db(raw);
  // An image in memory has no log beside it: read it as a file in rollback mode would be.
  image[18] = image[19] = 1;
  // The header still counts the lost pages; this lets SQLite open the shorter image.
  Exec(raw, "PRAGMA writable_schema=ON");
  if (sqlite3_deserialize(raw, "main", image, bytes, bytes,
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) !=
      SQLITE_OK)
    return out;
  for (const char* sql : {"SELECT key, kind, value FROM entries ORDER BY key",
                          "SELECT key, kind, value FROM entries ORDER BY key DESC"}) {
    Stmt stmt;
    if (Prepare(raw, sql, stmt) != SQLITE_OK) continue;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
      const auto* k = static_cast<const char*>(sqlite3_column_blob(stmt.get(), 0));
      std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), 0)));
      const std::int64_t kind = sqlite3_column_int64(stmt.get(), 1);
      const std::int64_t value = sqlite3_column_int64(stmt.get(), 2);
      if (value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max())
        continue;
      const auto v = static_cast<std::int32_t>(value);
      if (kind == kKindInt)
        out.insert_or_assign(std::move(key), PrefValue(std::in_place_type<std::int32_t>, v));
      else if (kind == kKindFloat)
        out.insert_or_assign(std::move(key), PrefValue(std::bit_cast<float>(v)));
    }
  }
  return out;
}

// Decides what the file is without changing it: reading has no side effects but creating -shm,
// and a checkpoint on close is switched off while the file is still under suspicion.
Inspection Inspect(sqlite3* db, const fs::path& path) {
  std::int64_t appId = 0, userVersion = 0, tables = 0;
  int rc = QueryFirst(db, "PRAGMA application_id", &appId);
  if (rc == SQLITE_OK) rc = QueryFirst(db, "PRAGMA user_version", &userVersion);
  if (rc == SQLITE_OK) rc = QueryFirst(db, "SELECT count(*) FROM sqlite_schema", &tables);
  if (rc != SQLITE_OK) return Failure(db, rc);

  if (appId != kApplicationId) {
    if (appId == 0 && tables == 0) return {Verdict::Empty, "", {}};
    if (appId == 0)
      return {Verdict::Foreign,
              "is an SQLite database of another program (tables: " + TableList(db) + ")",
              {}};
    char id[16];
    std::snprintf(id, sizeof id, "0x%08X", static_cast<unsigned>(appId));
    return {Verdict::Foreign,
            std::string("belongs to another program (application id ") + id + ")",
            {}};
  }
  if (userVersion > kSchemaVersion)
    return {Verdict::Keep,
            "was written by a newer version of the game (schema " + std::to_string(userVersion) +
                ", this build reads up to " + std::to_string(kSchemaVersion) + ")",
            {}};

  if (auto cut = CutShort(path)) return std::move(*cut);

  std::string check;
  rc = QueryFirst(db, "PRAGMA quick_check", nullptr, &check);
  if (rc != SQLITE_OK) return Failure(db, rc);
  if (check != "ok") return {Verdict::Corrupt, "is damaged (" + check + ")", {}};

  Inspection ins;
  LoadEntries(db, path, ins);
  return ins;
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Renames the file with its -wal, -shm and -journal to <name>.corrupt-<time>[-n]: the pieces keep
// matching names, so the kept file still opens with its log. Returns the new name, or empty with
// `error` set.
fs::path KeepAside(const fs::path& path, std::string& error) {
  static constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};
  const std::string stem = path.string() + ".corrupt-" + Timestamp();
  std::string target = stem;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
    target = stem + "-" + std::to_string(n);
  for (const char* suffix : kSidecars) {
    const fs::path side = path.string() + suffix;
    if (!fs::exists(side, ec)) continue;
    fs::rename(side, target + suffix, ec);
    if (ec) {
      error = "cannot rename " + side.string() + ": " + ec.message();
      return {};
    }
  }
  fs::rename(path, target, ec);
  if (ec) {
    error = "cannot rename it: " + ec.message();
    return {};
  }
  return target;
}

// Copies the write-ahead log into the database file on a thread and connection of its own, when
// a commit reports the log has grown past the threshold. A checkpoint fsyncs the log and the
// database file (about 10 ms on an SSD); done by SQLite itself, that lands in one frame's commit
// every thousand or so. Frames keep committing into the log meanwhile.
//
// The log only starts over from its beginning when a commit finds it wholly copied, so a game
// that commits on every frame while each checkpoint outlasts a frame (slow storage) would grow it
// without end. Past kRunawayFactor times the threshold the commit therefore checkpoints in place,
// as SQLite would have done.
class BackgroundCheckpointer {
 public:
  BackgroundCheckpointer(fs::path path, std::string vfs, int pages)
      : path_(std::move(path)), vfs_(std::move(vfs)), pages_(pages), thread_([this] { Run(); }) {}
  ~BackgroundCheckpointer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  BackgroundCheckpointer(const BackgroundCheckpointer&) = delete;
  BackgroundCheckpointer& operator=(const BackgroundCheckpointer&) = delete;

  // The commit hook of the store's connection, called on the main thread after each commit.
  static int OnCommit(void* self, sqlite3* db, const char*, int pages) {
    auto* c = static_cast<BackgroundCheckpointer*>(self);
    if (pages / kRunawayFactor >= c->pages_) {
      c->WaitIdle();
      Exec(db, "PRAGMA synchronous=NORMAL");  // a copy syncs the log before the file
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      Exec(db, "PRAGMA synchronous=OFF");
    } else if (pages >= c->pages_) {
      c->Request();
    }
    return SQLITE_OK;
  }

  // Called on every commit while the log is long: only the first call after the thread took the
  // last request touches the mutex, so a frame's commit does not contend with the thread.
  void Request() {
    if (asked_.exchange(true, std::memory_order_acq_rel)) return;
    {
      std::lock_guard lock(mutex_);
      requested_ = true;
    }
    wake_.notify_one();
  }
  // A checkpoint that makes what is committed durable now, even below the threshold: with
  // synchronous=NORMAL a checkpoint fsyncs the log before it copies and the database file after.
  // When everything is copied already, the database file was synced by that copy.
  void RequestSync() {
    {
      std::lock_guard lock(mutex_);
      requested_ = syncRequested_ = true;
    }
    wake_.notify_one();
  }
  // Waits for a checkpoint in progress; new ones only start on a commit of the caller's thread.
  void WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !running_ && !requested_; });
  }
  // The reason of a failure that began a streak since the last call; the log is the main
  // thread's, so the store reports it there.
  std::optional<std::string> TakeReport() {
    std::lock_guard lock(mutex_);
    return std::exchange(report_, std::nullopt);
  }

 private:
  void Run() {
    DbHandle db;  // opened on first use, used by this thread only
    std::unique_lock lock(mutex_);
    int syncRetries = 0;
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || requested_; });
      if (stop_) break;
      // A copy starts right after a frame's commit, so its fsync of the log has the time until
      // the next frame to finish: a commit that appends to the log while it is being synced waits
      // for the disk. And copies for a long log come at most every kCheckpointPause, since back to
      // back they would keep the log busy; a request inside the pause is dropped, and the next
      // commit asks again.
      if (!syncRequested_ && lastCopy_ + kCheckpointPause > std::chrono::steady_clock::now()) {
        requested_ = false;
        asked_.store(false, std::memory_order_release);
        idle_.notify_all();
        continue;
      }
      requested_ = false;
      asked_.store(false, std::memory_order_release);
      const bool sync = std::exchange(syncRequested_, false);
      running_ = true;
      lock.unlock();
      std::string error;
      const Outcome outcome = Checkpoint(db, error);
      lock.lock();
      lastCopy_ = std::chrono::steady_clock::now();
      running_ = false;
      if (outcome == Outcome::Failed && !failing_) report_ = error;
      if (outcome != Outcome::Partial) failing_ = outcome == Outcome::Failed;
      // A sync that a reader held back is tried again shortly, for up to a second.
      if (sync && outcome == Outcome::Partial && ++syncRetries <= kSyncRetries) {
        requested_ = syncRequested_ = true;
        lock.unlock();
        std::this_thread::sleep_for(kSyncRetryPause);
        lock.lock();
      } else if (sync) {
        syncRetries = 0;
      }
      idle_.notify_all();
    }
    running_ = false;
    requested_ = false;
    idle_.notify_all();
  }

  // Partial: a reader or another checkpoint held part of the log back; that proves nothing
  // about the disk either way, so a failure streak neither starts nor ends on it.
  enum class Outcome { Done, Partial, Failed };

  Outcome Checkpoint(DbHandle& db, std::string& error) {
    if (!db) {
      sqlite3* raw = nullptr;
      const int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE,
                                     vfs_.empty() ? nullptr : vfs_.c_str());
      db.reset(raw);
      if (rc != SQLITE_OK) {
        error = Describe(raw, rc);
        db.reset();
        return Outcome::Failed;
      }
      sqlite3_extended_result_codes(raw, 1);
      // Closing this connection must leave the last word to the store's own.
      sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      Exec(raw, "PRAGMA synchronous=NORMAL");
    }
    int logged = 0, copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
    if (rc == SQLITE_OK) return copied == logged ? Outcome::Done : Outcome::Partial;
    if ((rc & 0xff) == SQLITE_BUSY) return Outcome::Partial;
    error = Describe(db.get(), rc);
    return Outcome::Failed;
  }

  const fs::path path_;
  const std::string vfs_;
  const int pages_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool stop_ = false;
  bool requested_ = false;
  std::atomic<bool> asked_{false};  // a Request since the thread last took one
  bool syncRequested_ = false;
  std::chrono::steady_clock::time_point lastCopy_{};
  bool running_ = false;
  bool failing_ = false;
  std::optional<std::string> report_;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace

struct PreferenceStore::Database {
  DbHandle db;  // first member: closed after the statements are finalised
  Stmt begin, commit, rollback, upsert, erase, eraseAll;
  std::unique_ptr<BackgroundCheckpointer> checkpointer;  // last: stopped before the rest closes
};

void PreferenceStore::DatabaseCloser::operator()(Database* db) const {
  // Closing checkpoints the log; like every copy into the file, with the log synced first.
  if (db && db->db) Exec(db->db.get(), "PRAGMA synchronous=NORMAL");
  std::default_delete<Database>()(db);
}

bool PreferenceStore::OpenDatabase(const fs::path& dataDir, const PrefsOptions& options) {
  std::error_code ec;
  if (dataDir.empty()) {
    FallBackToMemory("no data folder was given");
    return false;
  }
  fs::create_directories(dataDir, ec);
  if (ec || !fs::is_directory(dataDir)) {
    FallBackToMemory("cannot create the data folder " + dataDir.string() + ": " +
                     (ec ? ec.message() : std::string("it is not a folder")));
    return false;
  }
  const fs::path path = dataDir / options.fileName;
  const char* vfs = options.vfsName.empty() ? nullptr : options.vfsName.c_str();
  IgnoreFileSizeSignal();

  DbHandle db;
  Inspection ins;
  std::map<std::string, PrefValue, std::less<>> salvaged;  // from a file cut short
  // A second round only follows keeping a bad file aside, and then starts from a new file.
  for (int round = 0; round < 2; ++round) {
    const bool existed = fs::exists(path, ec) && fs::file_size(path, ec) > 0 && !ec;
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    db.reset(raw);
    if (rc != SQLITE_OK) {
      FallBackToMemory("cannot open the preference file " + path.string() + ": " +
                       Describe(raw, rc));
      return false;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kOpenBusyMs);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    ins = existed ? Inspect(db.get(), path) : Inspection{Verdict::Empty, "", {}};
    if (ins.verdict == Verdict::Empty || ins.verdict == Verdict::Ours) break;
    if (ins.verdict == Verdict::Keep || round == 1) {
      db.reset();
      FallBackToMemory("the preference file " + path.string() + " " + ins.reason +
                       "; it is left untouched");
      return false;
    }
    db.reset();  // close before renaming, so nothing of it stays open
    std::string error;
    const fs::path aside = KeepAside(path, error);
    if (aside.empty()) {
      FallBackToMemory("the preference file " + path.string() + " " + ins.reason +
                       ", and it could not be kept aside (" + error + ")");
      return false;
    }
    std::string start = "starting with empty preferences";
    if (ins.wholePages > 0) {
      salvaged = Salvage(aside, ins.wholePages, ins.pageSize);
      start = salvaged.empty() ? "starting with empty preferences (none of its entries is whole)"
                               : "starting with the " + std::to_string(salvaged.size()) +
                                     " entries it still holds whole";
    }
    Log::Error("Preferences: the preference file " + path.string() + " " + ins.reason +
               "; kept it aside as " + aside.filename().string() + " and " + start);
    keptAside_ = aside.filename().string();
    keptAsideReason_ = ins.wholePages > 0                ? KeptAside::CutShort
                       : ins.verdict == Verdict::Foreign ? KeptAside::Foreign
                                                         : KeptAside::Damaged;
  }

  sqlite3* h = db.get();
  std::string error;
  std::string mode;
  const int walRc = QueryFirst(h, "PRAGMA journal_mode=WAL", nullptr, &mode);
  if (walRc != SQLITE_OK || mode != "wal") {
    // Still correct, only each commit then waits for the disk. A refused switch (a read-only
    // file) returns no mode at all, so the one the file keeps is asked for on its own.
    std::string kept = mode;
    if (walRc != SQLITE_OK) {
      error = Describe(h, walRc);
      if (QueryFirst(h, "PRAGMA journal_mode", nullptr, &kept) != SQLITE_OK) kept.clear();
    }
    Log::Error("Preferences: " + path.string() +
               " cannot use a write-ahead log: journal mode 'wal' was refused" +
               (walRc != SQLITE_OK ? " (" + error + ")" : std::string()) + "; it stays in '" +
               (kept.empty() ? std::string("unknown") : kept) + "' mode");
    error.clear();
  }
  Exec(h, "PRAGMA synchronous=NORMAL");
  if (ins.verdict == Verdict::Empty) {
    // One transaction: a file that has our id always has its table too.
    const std::string create =
        "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(kApplicationId) +
        "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
        "; CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL,"
        " kind INTEGER NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        " COMMIT;";
    if (Exec(h, create.c_str(), &error) != SQLITE_OK) {
      db.reset();
      FallBackToMemory("cannot create the preference file " + path.string() + ": " + error);
      return false;
    }
    // Puts the schema into the main file at once, so the file describes itself on its own.
    sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

  std::unique_ptr<Database, DatabaseCloser> d(std::make_unique<Database>().release());
  d->db = std::move(db);
  int rc = Prepare(h, "BEGIN IMMEDIATE", d->begin);
  if (rc == SQLITE_OK) rc = Prepare(h, "COMMIT", d->commit);
  if (rc == SQLITE_OK) rc = Prepare(h, "ROLLBACK", d->rollback);
  if (rc == SQLITE_OK)
    rc = Prepare(h, "INSERT OR REPLACE INTO entries(key, kind, value) VALUES(?1, ?2, ?3)",
                 d->upsert);
  if (rc == SQLITE_OK) rc = Prepare(h, "DELETE FROM entries WHERE key = ?1", d->erase);
  if (rc == SQLITE_OK) rc = Prepare(h, "DELETE FROM entries", d->eraseAll);
  if (rc != SQLITE_OK) {
    const std::string why = Describe(h, rc);
    d.reset();
    FallBackToMemory("cannot use the preference file " + path.string() + ": " + why);
    return false;
  }
  // The frames' connection never syncs: its commits would not anyway (WAL with NORMAL), and it
  // spares the fsync of the log's header that NORMAL does on the commit that starts the log over
  // (a frame's only wait on the disk). That is safe because this connection copies the log into
  // the database file only with a sync level of its own (Checkpoint, and a runaway log), and the
  // store's thread copies with NORMAL: the file is never written before the log it comes from is
  // on the disk. A power cut may lose unsynced commits, as with NORMAL, and no more.
  Exec(h, "PRAGMA synchronous=OFF");
  // Vetted: from now on a plain close may checkpoint as SQLite normally does.
  sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  sqlite3_busy_handler(h, BriefRetry, nullptr);
  // Replaces SQLite's automatic checkpoint, which would run inside a frame's commit.
  sqlite3_wal_autocheckpoint(h, 0);
  // The thread also honours SyncSoon, so it runs even without a threshold.
  d->checkpointer =
      std::make_unique<BackgroundCheckpointer>(path, options.vfsName, options.checkpointPages);
  if (options.checkpointPages > 0)
    sqlite3_wal_hook(h, BackgroundCheckpointer::OnCommit, d->checkpointer.get());

  cache_ = std::move(ins.entries);
  db_ = std::move(d);
  filePath_ = path;
  if (!salvaged.empty()) {
    // Written into the new file at once, so they are saved even if this session writes nothing.
    for (auto& [key, value] : salvaged) dirtyKeys_.insert(key);
    cache_ = std::move(salvaged);
    Flush();
  }
  return true;
}

bool PreferenceStore::WriteChanges(std::string& error, SaveTrouble& trouble) {
  Database& d = *db_;
  sqlite3* h = d.db.get();
  ++transactionCount_;
  int rc = Run(h, d.begin.get(), &error);
  if (rc == SQLITE_OK && deleteAllPending_) rc = Run(h, d.eraseAll.get(), &error);
  for (auto key = dirtyKeys_.begin(); rc == SQLITE_OK && key != dirtyKeys_.end(); ++key) {
    const auto it = cache_.find(*key);
    sqlite3_stmt* s = it == cache_.end() ? d.erase.get() : d.upsert.get();
    sqlite3_bind_text(s, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
    if (it != cache_.end()) {
      if (const auto* i = std::get_if<std::int32_t>(&it->second)) {
        sqlite3_bind_int(s, 2, kKindInt);
        sqlite3_bind_int(s, 3, *i);
      } else {
        sqlite3_bind_int(s, 2, kKindFloat);
        sqlite3_bind_int(s, 3, std::bit_cast<std::int32_t>(std::get<float>(it->second)));
      }
    }
    rc = Run(h, s, &error);
  }
  if (rc == SQLITE_OK) rc = Run(h, d.commit.get(), &error);
  if (rc == SQLITE_OK) {
    ReportBackgroundFailure();
    return true;
  }
  trouble = TroubleOf(h, rc);
  // SQLite rolls back by itself after some errors (full disk, I/O); after others it is ours to do.
  if (!sqlite3_get_autocommit(h)) Run(h, d.rollback.get());
  // A log that filled the disk or reached the file-size limit starts over from its beginning
  // once it is wholly copied into the database file; the retry then writes into space it has.
  if (d.checkpointer && trouble == SaveTrouble::DiskFull) d.checkpointer->Request();
  return false;
}

void PreferenceStore::RequestBackgroundSync() {
  if (db_ && db_->checkpointer) db_->checkpointer->RequestSync();
}

void PreferenceStore::ReportBackgroundFailure() {
  if (!db_->checkpointer) return;
  if (auto report = db_->checkpointer->TakeReport()) {
    // A checkpoint that failed while the frames' saving failed too shares that streak's report.
    if (writeFailing_) return;
    // Nothing is lost: the entries stay in the log, which only grows until a checkpoint works.
    lastError_ = "Could not checkpoint preferences in " + filePath_.string() + ": " + *report;
    Log::Error("Preferences: " + lastError_ + "; the saved entries stay in the write-ahead log");
  }
}

bool PreferenceStore::CheckpointDatabase(std::string& error) {
  if (db_->checkpointer) {
    // Rather than SQLite's busy sleeps, which would stretch a quit by tens of milliseconds.
    db_->checkpointer->WaitIdle();
  }
  ReportBackgroundFailure();
  sqlite3* h = db_->db.get();
  Exec(h, "PRAGMA synchronous=FULL");
  sqlite3_busy_timeout(h, kCheckpointBusyMs);
  const int rc =
      sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) error = Describe(h, rc);
  sqlite3_busy_handler(h, BriefRetry, nullptr);
  Exec(h, "PRAGMA synchronous=OFF");
  return rc == SQLITE_OK;
}

}  // namespace sky

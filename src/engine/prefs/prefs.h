#pragma once
// The preference store: the game's whole memory, as typed int and float entries by key.
//
// Reads come from an in-memory cache, never from the disk. Writes only touch the cache and mark
// the key dirty; the engine calls Flush() at the end of every frame, which writes everything that
// changed since the last successful flush in one SQLite transaction (and does nothing at all when
// nothing changed). The file is in WAL mode with synchronous=NORMAL: a commit does not wait for
// the disk, yet a killed process loses nothing a finished Flush wrote. Checkpoint() makes it all
// durable with a full sync; the engine calls it on quit and when the app goes to the background.
// In between, a background thread keeps the log short (see PrefsOptions::checkpointPages), and
// makes the moments that matter durable within a second when asked to (SyncSoon).
//
// Failures never cost saved data:
// - a corrupt or foreign file found at Open is renamed aside (prefs.sqlite3.corrupt-<time>),
//   reported on the log, and the store starts empty; a file cut short (its size is not the
//   pages it should hold) is kept aside the same way, and the store starts with the entries
//   that its whole pages still hold;
// - a data folder that cannot be created or opened is reported and the store runs in memory;
// - a failed write (disk full, I/O error, read-only file, busy) is rolled back, reported once per
//   streak of failures, and retried by the next Flush; the last committed state stays intact.
//   A file-size limit (ulimit -f) counts as a full disk: opening a file store ignores SIGXFSZ,
//   which would otherwise kill the process, so the write fails with EFBIG instead.
//
// Keys are case-sensitive byte strings. An entry has one type: reading it as the other type
// returns the caller's default, as does reading a missing key. Values are 32-bit; floats come
// back bit-exactly, also after a reopen. Not thread-safe: use it from the main thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sky {

static_assert(sizeof(int) == 4, "preference ints are 32-bit");

// An entry's value; the alternative held is the entry's type.
using PrefValue = std::variant<std::int32_t, float>;

struct PrefEntry {
  std::string key;
  PrefValue value;
  bool operator==(const PrefEntry&) const = default;  // note: floats compare by value here
};

// Why saving fails, in the terms the player is told.
enum class SaveTrouble {
  None,
  DiskFull,   // no space left, or the file reached the process's file-size limit
  ReadOnly,   // the file or its folder cannot be written
  Busy,       // another program holds the file locked
  DiskError,  // the device reports an I/O error
  NoFile,     // the file could not be used at all: this session is kept in memory only
};

// Why Open kept the file it found aside.
enum class KeptAside { None, Damaged, CutShort, Foreign };

struct PrefsOptions {
  std::string fileName = "prefs.sqlite3";  // inside the data directory
  // The SQLite VFS to open the file with; empty means SQLite's default. Tests register a VFS
  // that injects write failures and pass its name here.
  std::string vfsName;
  // Once the write-ahead log holds this many pages, a thread of the store copies them into the
  // database file, so no frame's commit carries that copy and its two fsyncs (SQLite's automatic
  // checkpoint would); the commit that then starts the log over only syncs its small header.
  // 0: only Checkpoint() and SyncSoon() copy, and the log grows until then.
  int checkpointPages = 1000;
};

class PreferenceStore {
 public:
  // A store that keeps entries for this process only (tests, headless runs). Flush always succeeds.
  static std::unique_ptr<PreferenceStore> InMemory();
  // The store kept in `dataDir`/options.fileName, created when missing. Never fails: problems
  // with the folder or the file are reported on the log and leave a working store (see above).
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& dataDir,
                                               const PrefsOptions& options = {});

  // Flushes what is still dirty (failures are reported as for any Flush), then closes the file.
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0) const;
  bool HasKey(std::string_view key) const;

  // Setting the value an entry already has (same type, same bits) changes nothing and marks
  // nothing dirty. Setting the other type replaces the entry.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // All entries, sorted by key (byte order). Used by --dump-prefs.
  std::vector<PrefEntry> Entries() const;
  // All entries as one JSON object with sorted keys, on one line. Ints print as JSON integers,
  // floats in their shortest round-trip form and always readable as a float (3.0, 0.1, 1e+20);
  // NaN and infinities, which JSON cannot hold, print as null.
  std::string DumpJson() const;

  // Writes every change since the last successful flush in one transaction. Returns true when
  // the store is saved (also when there was nothing to do), false when the write failed: the
  // changes stay dirty and the next Flush retries them.
  bool Flush();
  // Asks for what is set so far to be made durable (synced to the disk) within a second, off the
  // frame: the next successful Flush commits it, then the store's thread syncs it. For the moments
  // a power cut must not undo (a level completed, a purchase); DeleteAll asks for it itself.
  void SyncSoon() { syncPending_ = true; }
  // Asked for and not yet handed to the thread (Flush has not succeeded since).
  bool syncPending() const { return syncPending_; }
  // Flushes, then moves the WAL into the database file with a full sync and truncates the WAL.
  // Returns false (and reports) when either step failed; nothing committed is lost by that.
  bool Checkpoint();

  // Changes not yet saved.
  bool dirty() const { return deleteAllPending_ || !dirtyKeys_.empty(); }
  // True while saving fails: from a failed Flush until the next successful one, and for the whole
  // session when Open had to fall back to memory. The game tells the player with lastError().
  bool writeFailing() const { return writeFailing_; }
  // The latest saving problem, in words that name the file and the reason; empty if none so far.
  const std::string& lastError() const { return lastError_; }
  // The file name (no folder) a bad file found at Open was renamed to, and why; empty and None
  // when Open kept nothing aside.
  const std::string& keptAside() const { return keptAside_; }
  KeptAside keptAsideReason() const { return keptAsideReason_; }
  // While writeFailing(): why, in the player's terms; None otherwise.
  SaveTrouble saveTrouble() const { return writeFailing_ ? saveTrouble_ : SaveTrouble::None; }
  // Whether entries are being kept in a file (false for InMemory and for a fallback to memory).
  bool persistent() const;
  // The database file (empty when not persistent).
  const std::filesystem::path& filePath() const { return filePath_; }
  // Transactions Flush has begun on the database, committed or not. Lets tests see that a frame
  // with no change runs no SQL, and that many changes make one transaction.
  std::uint64_t transactionCount() const { return transactionCount_; }

 private:
  struct Database;  // the open SQLite file, in prefs_database.cpp
  struct DatabaseCloser {
    void operator()(Database* db) const;
  };
  struct Token {
    explicit Token() = default;
  };

 public:
  explicit PreferenceStore(Token);  // use InMemory() or Open()

 private:
  void Set(std::string_view key, PrefValue value);
  // Database work, in prefs_database.cpp. Write returns false with `error` filled on failure.
  bool OpenDatabase(const std::filesystem::path& dataDir, const PrefsOptions& options);
  bool WriteChanges(std::string& error, SaveTrouble& trouble);
  bool CheckpointDatabase(std::string& error);
  void ReportBackgroundFailure();
  void RequestBackgroundSync();
  void FallBackToMemory(std::string reason);

  std::map<std::string, PrefValue, std::less<>> cache_;
  std::set<std::string, std::less<>> dirtyKeys_;  // set or deleted since the last save
  bool deleteAllPending_ = false;                 // the saved table must be emptied first
  bool syncPending_ = false;                      // SyncSoon: sync after the next save

  std::unique_ptr<Database, DatabaseCloser> db_;
  bool fallback_ = false;  // Open could not use the file: memory only, saving always fails
  bool writeFailing_ = false;
  SaveTrouble saveTrouble_ = SaveTrouble::None;
  std::string keptAside_;
  KeptAside keptAsideReason_ = KeptAside::None;
  int failedFlushes_ = 0;  // in the current streak
  std::string lastError_;
  std::filesystem::path filePath_;
  std::uint64_t transactionCount_ = 0;
};

// Where the game keeps its data: $XDG_DATA_HOME/skylift, else $HOME/.local/share/skylift.
std::filesystem::path DefaultDataDir();

}  // namespace sky

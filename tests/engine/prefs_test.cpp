// The preference store: typed reads, the flush policy, round trips through the file, and what
// happens to the saved state when the file is bad, the disk fails, or the process is killed.

#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "support/child_process.h"

extern char** environ;

namespace sky {
namespace {

namespace fs = std::filesystem;

std::uint32_t Bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

std::string Key(const char* prefix, int n) {
  std::string key = prefix;
  key += std::to_string(n);
  return key;
}

// A fresh folder under the system temp dir, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    static int serial = 0;
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("skylift-prefs-" + std::to_string(getpid()) + "-" +
                                         std::to_string(++serial) + "-" + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path db() const { return path_ / "prefs.sqlite3"; }

 private:
  fs::path path_;
};

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path WithSuffix(const fs::path& p, const char* suffix) {
  return p.string() + suffix;
}

// Runs SQL on a file with a connection of its own. `keepWal` leaves the write-ahead log behind as
// a killed program would.
void RawSql(const fs::path& file, const std::string& sql, bool keepWal = false) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  if (keepWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

std::int64_t RawCount(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  std::int64_t n = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return n;
}

// Entries compare with floats by their bits, so -0.0, NaN payloads and the like must survive.
using Expected = std::map<std::string, PrefValue>;

void ExpectEntries(const PreferenceStore& store, const Expected& expected) {
  const auto entries = store.Entries();
  ASSERT_EQ(entries.size(), expected.size());
  auto want = expected.begin();
  for (const PrefEntry& e : entries) {
    EXPECT_EQ(e.key, want->first);
    ASSERT_EQ(e.value.index(), want->second.index()) << "type of " << e.key;
    if (const auto* i = std::get_if<std::int32_t>(&e.value))
      EXPECT_EQ(*i, std::get<std::int32_t>(want->second)) << e.key;
    else
      EXPECT_EQ(Bits(std::get<float>(e.value)), Bits(std::get<float>(want->second))) << e.key;
    ++want;
  }
}

// Tests read the log through LogCapture; the console stays quiet.
class PrefsTest : public ::testing::Test {
 protected:
  PrefsTest() { Log::SetConsoleEcho(false); }
  ~PrefsTest() override { Log::SetConsoleEcho(true); }
  std::string LogText() const {
    std::string out;
    for (const auto& l : log_.lines()) out += l.text + "\n";
    return out;
  }
  int Errors() const {
    int n = 0;
    for (const auto& l : log_.lines()) n += l.level == LogLevel::Error;
    return n;
  }
  LogCapture log_;
};

// ---------------------------------------------------------------------------------------------
// A VFS over SQLite's default one that fails writes on command, the way a full disk or a dying
// device does. It can also open the database read-only, as the OS does for a file without write
// rights (which root cannot otherwise be shown).

enum FileKind : unsigned { kMainDb = 1, kWalFile = 2 };

// Atomic: the store's checkpoint thread writes through the VFS too.
struct Faults {
  std::atomic<int> code = SQLITE_OK;  // from xWrite/xTruncate (xSync: an fsync error) when armed
  std::atomic<unsigned> files = 0;    // which files fail
  std::atomic<bool> readOnly = false;
  std::atomic<int> hits = 0;              // failed calls so far
  std::atomic<int> syncs = 0;             // fsyncs that went through, on any file
  std::atomic<int> frameThreadSyncs = 0;  // ... of them on the thread that set `frameThread`
  std::thread::id frameThread;            // set before a store opens
  void Reset() {
    code = SQLITE_OK;
    files = 0;
    readOnly = false;
    hits = 0;
    syncs = 0;
    frameThreadSyncs = 0;
    frameThread = {};
  }
};
Faults gFaults;
sqlite3_vfs* gBaseVfs = nullptr;
constexpr const char* kFaultVfs = "skylift-prefs-faults";

struct FaultFile {
  sqlite3_file base;
  sqlite3_file* real;
  unsigned kind;
};

FaultFile* AsFault(sqlite3_file* f) {
  return reinterpret_cast<FaultFile*>(f);
}
sqlite3_file* Real(sqlite3_file* f) {
  return AsFault(f)->real;
}
bool Armed(sqlite3_file* f) {
  if (gFaults.code == SQLITE_OK || !(gFaults.files & AsFault(f)->kind)) return false;
  ++gFaults.hits;
  return true;
}

int FClose(sqlite3_file* f) {
  return Real(f)->pMethods->xClose(Real(f));
}
int FRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
  return Real(f)->pMethods->xRead(Real(f), b, n, o);
}
int FWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  return Armed(f) ? gFaults.code.load() : Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int FTruncate(sqlite3_file* f, sqlite3_int64 size) {
  return Armed(f) ? gFaults.code.load() : Real(f)->pMethods->xTruncate(Real(f), size);
}
int FSync(sqlite3_file* f, int flags) {
  if (Armed(f)) return SQLITE_IOERR_FSYNC;
  ++gFaults.syncs;
  if (std::this_thread::get_id() == gFaults.frameThread) ++gFaults.frameThreadSyncs;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FFileSize(sqlite3_file* f, sqlite3_int64* s) {
  return Real(f)->pMethods->xFileSize(Real(f), s);
}
int FLock(sqlite3_file* f, int l) {
  return Real(f)->pMethods->xLock(Real(f), l);
}
int FUnlock(sqlite3_file* f, int l) {
  return Real(f)->pMethods->xUnlock(Real(f), l);
}
int FCheckLock(sqlite3_file* f, int* r) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
}
int FControl(sqlite3_file* f, int op, void* a) {
  return Real(f)->pMethods->xFileControl(Real(f), op, a);
}
int FSector(sqlite3_file* f) {
  return Real(f)->pMethods->xSectorSize(Real(f));
}
int FDevice(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int FShmMap(sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
  return Real(f)->pMethods->xShmMap(Real(f), pg, sz, ext, p);
}
int FShmLock(sqlite3_file* f, int o, int n, int fl) {
  return Real(f)->pMethods->xShmLock(Real(f), o, n, fl);
}
void FShmBarrier(sqlite3_file* f) {
  Real(f)->pMethods->xShmBarrier(Real(f));
}
int FShmUnmap(sqlite3_file* f, int del) {
  return Real(f)->pMethods->xShmUnmap(Real(f), del);
}
int FFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
  return Real(f)->pMethods->xFetch(Real(f), o, n, p);
}
int FUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
  return Real(f)->pMethods->xUnfetch(Real(f), o, p);
}

const sqlite3_io_methods kFaultMethods = {3,           FClose,    FRead,   FWrite,  FTruncate,
                                          FSync,       FFileSize, FLock,   FUnlock, FCheckLock,
                                          FControl,    FSector,   FDevice, FShmMap, FShmLock,
                                          FShmBarrier, FShmUnmap, FFetch,  FUnfetch};

int FOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  FaultFile* ff = AsFault(file);
  ff->base.pMethods = nullptr;
  ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
  ff->kind = (flags & SQLITE_OPEN_MAIN_DB) ? kMainDb : (flags & SQLITE_OPEN_WAL) ? kWalFile : 0u;
  if (gFaults.readOnly && ff->kind == kMainDb)
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  const int rc = gBaseVfs->xOpen(gBaseVfs, name, ff->real, flags, outFlags);
  if (ff->real->pMethods) ff->base.pMethods = &kFaultMethods;
  return rc;
}

void RegisterFaultVfs() {
  static sqlite3_vfs vfs = [] {
    gBaseVfs = sqlite3_vfs_find(nullptr);
    sqlite3_vfs v = *gBaseVfs;
    v.pNext = nullptr;
    v.zName = kFaultVfs;
    v.szOsFile = static_cast<int>(sizeof(FaultFile)) + gBaseVfs->szOsFile;
    v.xOpen = FOpen;
    return v;
  }();
  static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  ASSERT_TRUE(registered);
}

// Opens stores on the fault VFS and always disarms it afterwards.
class PrefsFaultTest : public PrefsTest {
 protected:
  PrefsFaultTest() {
    RegisterFaultVfs();
    gFaults.Reset();
  }
  ~PrefsFaultTest() override { gFaults.Reset(); }
  std::unique_ptr<PreferenceStore> OpenFaulty() {
    return PreferenceStore::Open(dir_.path(), {.vfsName = kFaultVfs});
  }
  TempDir dir_;
};

// ---------------------------------------------------------------------------------------------
// Reads: types, defaults, case. The same table runs on a memory store, on a file store before it
// saved anything, and on the entries loaded back from the file.

enum class Backing { Memory, FileUnsaved, FileReopened };

const char* Name(Backing b) {
  switch (b) {
    case Backing::Memory:
      return "Memory";
    case Backing::FileUnsaved:
      return "FileUnsaved";
    case Backing::FileReopened:
      return "FileReopened";
  }
  return "?";
}
void PrintTo(Backing b, std::ostream* os) {
  *os << Name(b);
}

class PrefsReadTest : public PrefsTest, public ::testing::WithParamInterface<Backing> {};

struct ReadCase {
  std::string key;
  PrefValue def;  // read with GetInt when it holds an int, GetFloat when a float
  PrefValue expected;
};

PrefValue I(std::int32_t v) {
  return PrefValue(std::in_place_type<std::int32_t>, v);
}
PrefValue F(float v) {
  return PrefValue(std::in_place_type<float>, v);
}

TEST_P(PrefsReadTest, TypesDefaultsAndCase) {
  TempDir dir;
  auto store = GetParam() == Backing::Memory ? PreferenceStore::InMemory()
                                             : PreferenceStore::Open(dir.path());
  store->SetInt("lives", 3);
  store->SetFloat("volume", 0.25f);
  store->SetInt("max", std::numeric_limits<std::int32_t>::max());
  store->SetInt("min", std::numeric_limits<std::int32_t>::min());
  store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
  store->SetInt("", 9);
  if (GetParam() == Backing::FileReopened) {
    ASSERT_TRUE(store->Flush());
    store.reset();
    store = PreferenceStore::Open(dir.path());
    ASSERT_TRUE(store->persistent());
  }

  const std::vector<ReadCase> cases = {
      {"lives", I(0), I(3)},
      {"lives", F(1.5f), F(1.5f)},  // an int entry read as float gives the float default
      {"volume", F(0), F(0.25f)},
      {"volume", I(7), I(7)},  // and a float entry read as int the int default
      {"volume", I(0), I(0)},
      {"LIVES", I(0), I(0)},  // keys are case-sensitive
      {"Lives", I(-1), I(-1)},
      {"lives ", I(0), I(0)},
      {"missing", I(0), I(0)},
      {"missing", F(0), F(0)},
      {"missing", I(42), I(42)},
      {"missing", F(-2.5f), F(-2.5f)},
      {"max", I(0), I(std::numeric_limits<std::int32_t>::max())},
      {"min", I(0), I(std::numeric_limits<std::int32_t>::min())},
      {"tiny", F(1), F(std::numeric_limits<float>::denorm_min())},
      {"", I(0), I(9)},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE("key '" + c.key + "'");
    if (const auto* def = std::get_if<std::int32_t>(&c.def))
      EXPECT_EQ(store->GetInt(c.key, *def), std::get<std::int32_t>(c.expected));
    else
      EXPECT_EQ(Bits(store->GetFloat(c.key, std::get<float>(c.def))),
                Bits(std::get<float>(c.expected)));
  }
  EXPECT_EQ(store->GetInt("volume"), 0);
  EXPECT_EQ(store->GetFloat("lives"), 0.f);
  EXPECT_TRUE(store->HasKey("lives"));
  EXPECT_TRUE(store->HasKey("volume"));
  EXPECT_TRUE(store->HasKey(""));
  EXPECT_FALSE(store->HasKey("LIVES"));
  EXPECT_FALSE(store->HasKey("missing"));
}

INSTANTIATE_TEST_SUITE_P(Backings, PrefsReadTest,
                         ::testing::Values(Backing::Memory, Backing::FileUnsaved,
                                           Backing::FileReopened),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_F(PrefsTest, SettingTheOtherTypeReplacesAndDeletesRemove) {
  auto store = PreferenceStore::InMemory();
  store->SetInt("b", 1);
  store->SetFloat("a", 2.f);
  store->SetInt("C", 3);
  store->SetFloat("b", 4.5f);  // now a float entry
  EXPECT_EQ(store->GetInt("b", -1), -1);
  EXPECT_EQ(store->GetFloat("b"), 4.5f);
  ExpectEntries(*store, {{"C", I(3)}, {"a", F(2.f)}, {"b", F(4.5f)}});  // byte order: 'C' < 'a'

  store->DeleteKey("a");
  store->DeleteKey("never-set");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetFloat("a", 7.f), 7.f);
  ExpectEntries(*store, {{"C", I(3)}, {"b", F(4.5f)}});

  store->DeleteAll();
  EXPECT_TRUE(store->Entries().empty());
  EXPECT_FALSE(store->HasKey("C"));
  store->SetInt("after", 1);
  ExpectEntries(*store, {{"after", I(1)}});
  EXPECT_TRUE(store->Flush());
  EXPECT_FALSE(store->dirty());
}

// ---------------------------------------------------------------------------------------------
// The JSON dump.

TEST_F(PrefsTest, DumpJsonPrintsFloatsInTheirShortestFloatForm) {
  struct FloatCase {
    float value;
    const char* json;
  };
  const FloatCase cases[] = {
      {0.1f, "0.1"},  // the double nearest 0.1f would print 0.10000000149011612
      {3.f, "3.0"},   // integral floats still read back as floats
      {-0.f, "-0.0"},
      {0.f, "0.0"},
      {1.f / 3.f, "0.33333334"},
      {16777216.f, "16777216.0"},
      {1e20f, "1e+20"},
      {-2.5e-7f, "-2.5e-07"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::infinity(), "null"},  // JSON has no infinity or NaN
      {std::numeric_limits<float>::quiet_NaN(), "null"},
  };
  for (const FloatCase& c : cases) {
    auto store = PreferenceStore::InMemory();
    store->SetFloat("f", c.value);
    EXPECT_EQ(store->DumpJson(), std::string("{\"f\":") + c.json + "}") << c.json;
  }
}

TEST_F(PrefsTest, DumpJsonIsOneSortedObjectThatParsesBackWithTypes) {
  auto store = PreferenceStore::InMemory();
  EXPECT_EQ(store->DumpJson(), "{}");
  store->SetInt("zeta", -7);
  store->SetFloat("alpha", 2.f);
  store->SetInt("Beta", std::numeric_limits<std::int32_t>::min());
  store->SetFloat("quote\"back\\slash", 0.5f);
  store->SetInt("h\xc3\xb6he", 1);
  const std::string json = store->DumpJson();
  EXPECT_EQ(json,
            "{\"Beta\":-2147483648,\"alpha\":2.0,\"h\xc3\xb6he\":1,"
            "\"quote\\\"back\\\\slash\":0.5,\"zeta\":-7}");

  const auto parsed = nlohmann::json::parse(json);
  ASSERT_EQ(parsed.size(), 5u);
  for (const PrefEntry& e : store->Entries()) {
    SCOPED_TRACE(e.key);
    ASSERT_TRUE(parsed.contains(e.key));
    const auto& v = parsed.at(e.key);
    if (const auto* i = std::get_if<std::int32_t>(&e.value)) {
      EXPECT_TRUE(v.is_number_integer());
      EXPECT_EQ(v.get<std::int64_t>(), *i);
    } else {
      EXPECT_TRUE(v.is_number_float());
      EXPECT_EQ(v.get<float>(), std::get<float>(e.value));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Flush policy: nothing changed, no SQL; one frame's changes, one transaction.

class PrefsFileTest : public PrefsTest {
 protected:
  std::unique_ptr<PreferenceStore> OpenStore() { return PreferenceStore::Open(dir_.path()); }
  // The bytes of the database and its log: equal snapshots mean nothing was written.
  std::string Snapshot() const {
    return ReadBytes(dir_.db()) + "|" + ReadBytes(WithSuffix(dir_.db(), "-wal"));
  }
  TempDir dir_;
};

TEST_F(PrefsFileTest, FlushWritesOnlyWhenSomethingChangedAndThenInOneTransaction) {
  auto store = OpenStore();
  ASSERT_TRUE(store->persistent());
  EXPECT_FALSE(store->dirty());
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->transactionCount(), 0u);

  Expected want;
  for (int i = 0; i < 100; ++i) {
    store->SetInt(Key("int", i), i);
    want[Key("int", i)] = I(i);
  }
  store->SetFloat("zero", 0.f);
  store->SetFloat("nan", std::bit_cast<float>(0x7FC01234u));
  want["zero"] = F(0.f);
  want["nan"] = F(std::bit_cast<float>(0x7FC01234u));
  EXPECT_TRUE(store->dirty());
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->transactionCount(), 1u);
  EXPECT_FALSE(store->dirty());

  const std::string before = Snapshot();
  for (int frame = 0; frame < 5; ++frame) EXPECT_TRUE(store->Flush());
  store->SetInt("int5", 5);                                   // same type, same value
  store->SetFloat("nan", std::bit_cast<float>(0x7FC01234u));  // the same NaN
  store->DeleteKey("not-there");
  EXPECT_FALSE(store->dirty());
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->transactionCount(), 1u);
  EXPECT_EQ(Snapshot(), before);

  // Equal as numbers is not unchanged: other bits, or the other type.
  store->SetFloat("zero", -0.f);
  EXPECT_TRUE(store->dirty());
  EXPECT_TRUE(store->Flush());
  store->SetFloat("int7", 7.f);
  EXPECT_TRUE(store->dirty());
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->transactionCount(), 3u);
  want["zero"] = F(-0.f);
  want["int7"] = F(7.f);

  // A change that is still dirty at destruction is saved on the way out.
  store->SetInt("last", 1);
  want["last"] = I(1);
  store.reset();
  store = OpenStore();
  ExpectEntries(*store, want);
}

TEST_F(PrefsFileTest, EntriesComeBackBitExactAfterReopening) {
  const Expected want = {
      {"", I(1)},
      {"0.1", F(0.1f)},
      {"denorm", F(std::numeric_limits<float>::denorm_min())},
      {"h\xc3\xb6he", F(-1234.5f)},
      {"inf", F(-std::numeric_limits<float>::infinity())},
      {"max", F(std::numeric_limits<float>::max())},
      {"minus zero", F(-0.f)},
      {"nan payload", F(std::bit_cast<float>(0xFFC0BEEFu))},
      {"signalling nan", F(std::bit_cast<float>(0x7F800001u))},
      {std::string("nul\0inside", 10), I(2)},
      {"int max", I(std::numeric_limits<std::int32_t>::max())},
      {"int min", I(std::numeric_limits<std::int32_t>::min())},
      {std::string(300, 'k'), I(-1)},
  };
  {
    auto store = OpenStore();
    for (const auto& [key, value] : want) {
      if (const auto* i = std::get_if<std::int32_t>(&value))
        store->SetInt(key, *i);
      else
        store->SetFloat(key, std::get<float>(value));
    }
    ASSERT_TRUE(store->Flush());
  }
  auto store = OpenStore();
  ExpectEntries(*store, want);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(PrefsFileTest, DeletesArePersisted) {
  {
    auto store = OpenStore();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetInt("c", 3);
    ASSERT_TRUE(store->Flush());
    store->DeleteKey("b");
    ASSERT_TRUE(store->Flush());
  }
  {
    auto store = OpenStore();
    ExpectEntries(*store, {{"a", I(1)}, {"c", I(3)}});
    // Emptied and refilled in the same frame: one transaction does both, in that order.
    store->DeleteAll();
    store->SetInt("c", 30);
    store->SetFloat("d", 4.f);
    const auto before = store->transactionCount();
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(store->transactionCount(), before + 1);
  }
  {
    auto store = OpenStore();
    ExpectEntries(*store, {{"c", I(30)}, {"d", F(4.f)}});
    store->DeleteAll();
    ASSERT_TRUE(store->Flush());
  }
  auto store = OpenStore();
  EXPECT_TRUE(store->Entries().empty());
  EXPECT_EQ(RawCount(dir_.db(), "SELECT count(*) FROM entries"), 0);
}

TEST_F(PrefsFileTest, CheckpointMovesEverythingIntoTheDatabaseFile) {
  auto store = OpenStore();
  store->SetInt("coins", 120);
  store->SetFloat("time", 61.25f);
  ASSERT_TRUE(store->Checkpoint());  // flushes first
  EXPECT_FALSE(store->dirty());
  EXPECT_EQ(fs::file_size(WithSuffix(dir_.db(), "-wal")), 0u);
  // The main file alone now holds the entries.
  const fs::path copy = dir_.path() / "copy.sqlite3";
  fs::copy_file(dir_.db(), copy);
  EXPECT_EQ(RawCount(copy, "SELECT value FROM entries WHERE key = 'coins'"), 120);
}

// ---------------------------------------------------------------------------------------------
// A bad file at open is kept aside and reported; the store starts empty and works.

struct BadFileCase {
  const char* name;
  void (*make)(const fs::path& db);
  const char* reason;  // part of the log line
  bool hasWal = false;
};

void MakeOurFileWithManyEntries(const fs::path& db) {
  auto store = PreferenceStore::Open(db.parent_path());
  for (int i = 0; i < 800; ++i) store->SetInt(Key("entry number ", i), i);
  store->Checkpoint();
}

const BadFileCase kBadFiles[] = {
    {"Garbage",
     [](const fs::path& db) {
       std::string bytes;
       std::mt19937 rng(7);
       for (int i = 0; i < 8192; ++i) bytes += static_cast<char>(rng());
       WriteBytes(db, bytes);
     },
     "is not an SQLite database"},
    {"TextFile", [](const fs::path& db) { WriteBytes(db, "coins=12\nlives=3\n"); },
     "is not an SQLite database"},
    {"TruncatedToHalf",
     [](const fs::path& db) {
       MakeOurFileWithManyEntries(db);
       fs::resize_file(db, fs::file_size(db) / 2);
     },
     "is damaged"},
    {"TruncatedInsideTheHeader",
     [](const fs::path& db) {
       MakeOurFileWithManyEntries(db);
       fs::resize_file(db, 50);
     },
     "is damaged"},
    {"ForeignTables",
     [](const fs::path& db) {
       RawSql(db,
              "CREATE TABLE scores(name TEXT, points INTEGER);"
              "INSERT INTO scores VALUES('ann', 10);");
     },
     "is an SQLite database of another program (tables: scores)"},
    {"ForeignApplicationIdWithOurTable",
     [](const fs::path& db) {
       RawSql(db,
              "PRAGMA application_id=1234;"
              "CREATE TABLE entries(key TEXT PRIMARY KEY, kind INTEGER, value INTEGER);"
              "INSERT INTO entries VALUES('coins', 0, 5);");
     },
     "belongs to another program (application id 0x000004D2)"},
    {"ForeignWithUncheckpointedLog",
     [](const fs::path& db) {
       RawSql(db,
              "PRAGMA journal_mode=WAL; CREATE TABLE notes(t TEXT);"
              "INSERT INTO notes VALUES('kept in the log');",
              /*keepWal=*/true);
     },
     "another program (tables: notes)", true},
};

void PrintTo(const BadFileCase& c, std::ostream* os) {
  *os << c.name;
}

class PrefsBadFileTest : public PrefsTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(PrefsBadFileTest, IsKeptAsideReportedAndTheStoreStartsEmpty) {
  TempDir dir;
  GetParam().make(dir.db());
  log_.Clear();
  const std::string original = ReadBytes(dir.db());
  const std::string originalWal = ReadBytes(WithSuffix(dir.db(), "-wal"));
  ASSERT_FALSE(original.empty());
  ASSERT_EQ(GetParam().hasWal, !originalWal.empty());

  auto store = PreferenceStore::Open(dir.path());
  ASSERT_EQ(Errors(), 1);
  const std::string& line = log_.lines().back().text;
  EXPECT_NE(line.find(dir.db().string()), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;

  // Renamed with a timestamp, byte for byte as found, its log beside it under the matching name.
  std::vector<fs::path> aside;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (std::regex_match(e.path().filename().string(),
                         std::regex(R"(prefs\.sqlite3\.corrupt-\d{8}-\d{6})")))
      aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(line.find(aside[0].filename().string()), std::string::npos) << line;
  EXPECT_EQ(ReadBytes(aside[0]), original);
  if (GetParam().hasWal) {
    EXPECT_EQ(ReadBytes(WithSuffix(aside[0], "-wal")), originalWal);
  }

  EXPECT_TRUE(store->persistent());
  EXPECT_FALSE(store->writeFailing());
  EXPECT_TRUE(store->Entries().empty());
  store->SetInt("coins", 3);
  EXPECT_TRUE(store->Flush());
  store.reset();
  store = PreferenceStore::Open(dir.path());
  ExpectEntries(*store, {{"coins", I(3)}});
  EXPECT_EQ(Errors(), 1);  // the new file opens cleanly
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that lost its tail reads without an error from SQLite, with zeros for the lost bytes (a
// balance of 1050 would read 1024). It is kept aside as it was found, and the store starts with
// the entries its whole pages still hold, each with its true value.
TEST_F(PrefsTest, FileCutShortIsKeptAsideAndWhatItsWholePagesHoldIsKept) {
  struct Case {
    const char* name;
    int entries;  // besides the balance
    int cut;      // bytes lost at the end
  };
  const Case cases[] = {{"one page, last byte", 0, 1},
                        {"many pages, last byte", 800, 1},
                        {"many pages, half a page", 800, 2048}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    {
      auto store = PreferenceStore::Open(dir.path());
      store->SetInt("Coins", 1050);
      for (int i = 0; i < c.entries; ++i) store->SetInt(Key("entry number ", i), i);
      ASSERT_TRUE(store->Checkpoint());
    }
    ASSERT_FALSE(fs::exists(WithSuffix(dir.db(), "-wal")) &&
                 fs::file_size(WithSuffix(dir.db(), "-wal")) > 0);
    fs::resize_file(dir.db(), fs::file_size(dir.db()) - static_cast<std::uintmax_t>(c.cut));
    const std::string cutBytes = ReadBytes(dir.db());
    log_.Clear();

    auto store = PreferenceStore::Open(dir.path());
    ASSERT_EQ(Errors(), 1) << LogText();
    EXPECT_TRUE(log_.Contains("is cut short")) << LogText();
    EXPECT_TRUE(log_.Contains(dir.db().string())) << LogText();
    EXPECT_EQ(store->keptAsideReason(), KeptAside::CutShort);
    ASSERT_FALSE(store->keptAside().empty());
    EXPECT_TRUE(log_.Contains(store->keptAside())) << LogText();
    EXPECT_EQ(ReadBytes(dir.path() / store->keptAside()), cutBytes);
    EXPECT_TRUE(store->persistent());
    EXPECT_FALSE(store->writeFailing());

    // Whatever is read is true; with many pages most of it is still there.
    if (store->HasKey("Coins")) {
      EXPECT_EQ(store->GetInt("Coins"), 1050);
    }
    int kept = 0;
    for (int i = 0; i < c.entries; ++i) {
      const std::string key = Key("entry number ", i);
      if (!store->HasKey(key)) continue;
      ++kept;
      EXPECT_EQ(store->GetInt(key, -1), i) << key;
    }
    if (c.entries > 0) {
      EXPECT_GT(kept, c.entries / 2);
    }
    const auto salvaged = store->Entries();
    EXPECT_EQ(static_cast<int>(salvaged.size()), kept + (store->HasKey("Coins") ? 1 : 0));

    // The salvaged entries are in the new file, which opens cleanly.
    store.reset();
    log_.Clear();
    auto reopened = PreferenceStore::Open(dir.path());
    EXPECT_EQ(Errors(), 0) << LogText();
    EXPECT_EQ(reopened->keptAsideReason(), KeptAside::None);
    EXPECT_EQ(reopened->Entries(), salvaged);
  }
}

TEST_F(PrefsFileTest, BadRowsAreReportedAndSkippedAndTheRestLoads) {
  {
    auto store = OpenStore();
    store->SetInt("good", 1);
    store->SetFloat("fine", 0.5f);
  }
  RawSql(dir_.db(),
         "INSERT INTO entries VALUES('odd kind', 9, 1);"
         "INSERT INTO entries VALUES('text value', 0, 'many');"
         "INSERT INTO entries VALUES('too big', 0, 5000000000);");
  log_.Clear();
  auto store = OpenStore();
  EXPECT_TRUE(log_.Contains("ignoring entry 'odd kind'"));
  EXPECT_TRUE(log_.Contains("ignoring entry 'text value'"));
  EXPECT_TRUE(log_.Contains("ignoring entry 'too big'"));
  EXPECT_EQ(Errors(), 3);
  ExpectEntries(*store, {{"fine", F(0.5f)}, {"good", I(1)}});
  // Erasing everything erases those rows too.
  store->DeleteAll();
  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(RawCount(dir_.db(), "SELECT count(*) FROM entries"), 0);
}

TEST_F(PrefsFileTest, FileOfANewerVersionIsLeftUntouchedAndTheStoreRunsInMemory) {
  {
    auto store = OpenStore();
    store->SetInt("coins", 99);
    store->Checkpoint();
  }
  RawSql(dir_.db(), "PRAGMA user_version=7");
  const std::string original = ReadBytes(dir_.db());
  log_.Clear();
  {
    auto store = OpenStore();
    EXPECT_TRUE(log_.Contains("newer version"));
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(store->writeFailing());
    store->SetInt("coins", 1);
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(store->GetInt("coins"), 1);
  }
  EXPECT_EQ(ReadBytes(dir_.db()), original);
  EXPECT_EQ(Errors(), 1);
}

// ---------------------------------------------------------------------------------------------
// A data folder that cannot be used: reported, and the session goes on in memory.

TEST_F(PrefsTest, UnusableDataFolderIsReportedAndTheStoreKeepsEntriesInMemory) {
  TempDir dir;
  WriteBytes(dir.path() / "a-file", "x");
  fs::create_directories(dir.path() / "db-is-a-folder" / "prefs.sqlite3");
  struct Case {
    const char* name;
    fs::path dataDir;
  };
  std::vector<Case> cases = {
      {"below a regular file", dir.path() / "a-file" / "skylift"},
      {"database path is a folder", dir.path() / "db-is-a-folder"},
  };
  if (geteuid() != 0) {  // root writes anywhere, whatever the mode says
    fs::create_directories(dir.path() / "locked");
    fs::permissions(dir.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    cases.push_back({"folder without write permission", dir.path() / "locked"});
    cases.push_back({"cannot create below a locked folder", dir.path() / "locked" / "sub"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    auto store = PreferenceStore::Open(c.dataDir);
    ASSERT_EQ(Errors(), 1);
    EXPECT_NE(log_.lines().back().text.find(c.dataDir.string()), std::string::npos)
        << log_.lines().back().text;
    EXPECT_TRUE(log_.Contains("in memory"));
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(store->writeFailing());
    EXPECT_FALSE(store->lastError().empty());
    store->SetInt("coins", 5);
    store->SetFloat("volume", 0.5f);
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(store->Flush());
    EXPECT_EQ(store->GetInt("coins"), 5);
    EXPECT_EQ(store->GetFloat("volume"), 0.5f);
    EXPECT_EQ(Errors(), 1);  // said once, not every frame
  }
}

// ---------------------------------------------------------------------------------------------
// Failed writes: the last good state survives, the change is retried and then saved.

class PrefsWriteFailureTest : public PrefsFaultTest, public ::testing::WithParamInterface<int> {};

TEST_P(PrefsWriteFailureTest, LogWriteFailureKeepsTheLastGoodStateAndTheRetrySaves) {
  auto store = OpenFaulty();
  ASSERT_TRUE(store->persistent());
  store->SetInt("coins", 10);
  store->SetFloat("volume", 0.5f);
  ASSERT_TRUE(store->Checkpoint());
  store->SetInt("coins", 20);  // the last good state lives in the log only
  ASSERT_TRUE(store->Flush());
  const Expected good = {{"coins", I(20)}, {"volume", F(0.5f)}};

  gFaults.code = GetParam();
  gFaults.files = kWalFile;
  store->SetInt("coins", 30);
  store->SetInt("level", 4);
  store->DeleteKey("volume");
  log_.Clear();
  for (int frame = 0; frame < 4; ++frame) EXPECT_FALSE(store->Flush());
  EXPECT_GT(gFaults.hits, 0);
  EXPECT_TRUE(store->dirty());
  EXPECT_TRUE(store->writeFailing());
  EXPECT_NE(store->lastError().find(dir_.db().string()), std::string::npos);
  EXPECT_NE(store->lastError().find(GetParam() == SQLITE_FULL ? "SQLITE_FULL" : "SQLITE_IOERR"),
            std::string::npos)
      << store->lastError();
  EXPECT_EQ(Errors(), 1);                 // once for the streak
  EXPECT_EQ(store->GetInt("coins"), 30);  // the game goes on with its values

  {  // what a restart would find right now
    auto other = PreferenceStore::Open(dir_.path());
    ExpectEntries(*other, good);
  }

  gFaults.code = SQLITE_OK;
  EXPECT_TRUE(store->Flush());
  EXPECT_FALSE(store->writeFailing());
  EXPECT_FALSE(store->dirty());
  EXPECT_TRUE(log_.Contains("again"));
  {
    auto other = PreferenceStore::Open(dir_.path());
    ExpectEntries(*other, {{"coins", I(30)}, {"level", I(4)}});
  }

  // A new streak is reported anew.
  gFaults.code = GetParam();
  store->SetInt("coins", 31);
  EXPECT_FALSE(store->Flush());
  EXPECT_EQ(Errors(), 2);
  gFaults.code = SQLITE_OK;
  EXPECT_TRUE(store->Flush());
  store.reset();
  auto other = PreferenceStore::Open(dir_.path());
  ExpectEntries(*other, {{"coins", I(31)}, {"level", I(4)}});
}

TEST_P(PrefsWriteFailureTest, CheckpointFailureLosesNothing) {
  auto store = OpenFaulty();
  for (int i = 0; i < 50; ++i) store->SetInt(Key("a", i), i);
  ASSERT_TRUE(store->Checkpoint());
  Expected want;
  for (int i = 0; i < 50; ++i) {
    store->SetInt(Key("a", i), i * 3);
    store->SetFloat(Key("b", i), i * 0.5f);
    want[Key("a", i)] = I(i * 3);
    want[Key("b", i)] = F(i * 0.5f);
  }
  ASSERT_TRUE(store->Flush());

  gFaults.code = GetParam();
  gFaults.files = kMainDb;
  log_.Clear();
  EXPECT_FALSE(store->Checkpoint());
  EXPECT_GT(gFaults.hits, 0);
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(log_.Contains("checkpoint"));
  {
    auto other = PreferenceStore::Open(dir_.path());
    ExpectEntries(*other, want);
  }
  // Frames go on saving into the log meanwhile.
  store->SetInt("after", 1);
  want["after"] = I(1);
  EXPECT_TRUE(store->Flush());

  gFaults.code = SQLITE_OK;
  EXPECT_TRUE(store->Checkpoint());
  EXPECT_EQ(fs::file_size(WithSuffix(dir_.db(), "-wal")), 0u);
  store.reset();
  auto other = PreferenceStore::Open(dir_.path());
  ExpectEntries(*other, want);
}

INSTANTIATE_TEST_SUITE_P(Errors, PrefsWriteFailureTest,
                         ::testing::Values(SQLITE_FULL, SQLITE_IOERR_WRITE), [](const auto& info) {
                           return info.param == SQLITE_FULL ? "DiskFull" : "IoError";
                         });

// The log is copied into the database file off the frame: it stays short however many frames
// commit, and a failing copy is reported (from the main thread) without costing any entry.
TEST_F(PrefsFaultTest, BackgroundCheckpointsKeepTheLogShortAndReportFailures) {
  constexpr int kPages = 4;
  auto store =
      PreferenceStore::Open(dir_.path(), {.vfsName = kFaultVfs, .checkpointPages = kPages});
  const fs::path wal = WithSuffix(dir_.db(), "-wal");
  int n = 0;
  for (; n < 400; ++n) {
    store->SetInt("n", n);
    ASSERT_TRUE(store->Flush()) << store->lastError();
  }
  // Left alone, the log would hold a page or more per commit, 400 and up.
  EXPECT_LT(fs::file_size(wal) / 4096, 10u * kPages) << fs::file_size(wal);

  // The database file on its own catches up with the frames.
  const fs::path copy = dir_.path() / "copy.sqlite3";
  std::int64_t copied = -1;
  // The checkpoints run on a background thread; a busy machine may take seconds to get to them.
  for (int tries = 0; tries < 1000 && copied < n - 1 - 4 * kPages; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    fs::copy_file(dir_.db(), copy, fs::copy_options::overwrite_existing);
    copied = RawCount(copy, "SELECT value FROM entries WHERE key = 'n'");
  }
  EXPECT_GE(copied, n - 1 - 4 * kPages);

  gFaults.files = kMainDb;
  gFaults.code = SQLITE_IOERR_WRITE;
  log_.Clear();
  const auto start = std::chrono::steady_clock::now();
  while (Errors() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    store->SetInt("n", n++);
    ASSERT_TRUE(store->Flush()) << store->lastError();  // frames keep saving into the log
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (int i = 0; i < 20; ++i) {
    store->SetInt("n", n++);
    ASSERT_TRUE(store->Flush()) << store->lastError();
  }
  EXPECT_GT(gFaults.hits, 0);
  EXPECT_EQ(Errors(), 1) << LogText();  // once for the streak
  EXPECT_TRUE(log_.Contains("checkpoint"));
  EXPECT_NE(store->lastError().find("SQLITE_IOERR"), std::string::npos) << store->lastError();
  EXPECT_FALSE(store->writeFailing());
  {
    auto other = PreferenceStore::Open(dir_.path());
    EXPECT_EQ(other->GetInt("n"), n - 1);
  }

  gFaults.code = SQLITE_OK;
  for (int i = 0; i < 40; ++i) {
    store->SetInt("n", n++);
    ASSERT_TRUE(store->Flush()) << store->lastError();
  }
  EXPECT_TRUE(store->Checkpoint());
  EXPECT_EQ(fs::file_size(wal), 0u);
  store.reset();
  auto other = PreferenceStore::Open(dir_.path());
  EXPECT_EQ(other->GetInt("n"), n - 1);
  EXPECT_EQ(Errors(), 1);
}

// Frames commit without waiting for the disk; what must survive a power cut is synced by the
// store's thread within a second of asking, and never on the frame's thread.
TEST_F(PrefsFaultTest, SyncSoonMakesSavedChangesDurableOffTheFrame) {
  gFaults.frameThread = std::this_thread::get_id();
  auto store = OpenFaulty();
  const auto waitForSyncs = [] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (gFaults.syncs == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return gFaults.syncs > 0;
  };
  store->SetInt("coins", 1);
  ASSERT_TRUE(store->Flush());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  gFaults.syncs = 0;
  gFaults.frameThreadSyncs = 0;  // setting the file up syncs, once
  for (int frame = 0; frame < 20; ++frame) {
    store->SetInt("coins", frame);
    ASSERT_TRUE(store->Flush());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(gFaults.syncs, 0) << "plain frames should not wait for the disk";

  struct Case {
    const char* name;
    std::function<void(PreferenceStore&)> act;
  };
  const Case cases[] = {
      {"a change with SyncSoon",
       [](PreferenceStore& s) {
         s.SetInt("coins", 1050);
         s.SyncSoon();
       }},
      {"SyncSoon after the change was saved",
       [](PreferenceStore& s) {
         s.SetInt("coins", 1100);
         ASSERT_TRUE(s.Flush());
         s.SyncSoon();
       }},
      {"erasing everything", [](PreferenceStore& s) { s.DeleteAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gFaults.syncs = 0;
    c.act(*store);
    EXPECT_TRUE(store->syncPending());
    ASSERT_TRUE(store->Flush());
    EXPECT_FALSE(store->syncPending());
    EXPECT_TRUE(waitForSyncs()) << "nothing was synced within a second";
  }
  EXPECT_EQ(gFaults.frameThreadSyncs, 0);
  // Synced by a checkpoint: the database file alone comes to hold the erase.
  const fs::path copy = dir_.path() / "copy.sqlite3";
  std::int64_t left = -1;
  for (int tries = 0; tries < 200 && left != 0; ++tries) {
    fs::copy_file(dir_.db(), copy, fs::copy_options::overwrite_existing);
    left = RawCount(copy, "SELECT count(*) FROM entries");
    if (left != 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(left, 0);
}

TEST_F(PrefsFaultTest, ReadOnlyFileLoadsAndFailedSavesAreReportedOnce) {
  {
    auto store = OpenFaulty();
    store->SetInt("coins", 7);
    ASSERT_TRUE(store->Checkpoint());
  }
  // A file left in rollback mode (by a copy, or an older build) cannot switch to the write-ahead
  // log while it is read-only; the report names the mode refused and the one the file keeps.
  RawSql(dir_.db(), "PRAGMA journal_mode=DELETE");
  gFaults.readOnly = true;
  log_.Clear();
  auto store = OpenFaulty();
  EXPECT_TRUE(log_.Contains("journal mode 'wal' was refused")) << LogText();
  EXPECT_TRUE(log_.Contains("it stays in 'delete' mode")) << LogText();
  EXPECT_EQ(store->GetInt("coins"), 7);
  store->SetInt("coins", 8);
  log_.Clear();
  EXPECT_FALSE(store->Flush());
  EXPECT_FALSE(store->Flush());
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(store->writeFailing());
  EXPECT_NE(store->lastError().find("SQLITE_READONLY"), std::string::npos) << store->lastError();
  EXPECT_EQ(store->GetInt("coins"), 8);
  store.reset();
  gFaults.readOnly = false;
  auto other = PreferenceStore::Open(dir_.path());
  ExpectEntries(*other, {{"coins", I(7)}});
}

TEST_F(PrefsFileTest, BusyDatabaseFailsTheFlushWithoutWaitingAndTheRetrySaves) {
  auto store = OpenStore();
  store->SetInt("coins", 1);
  ASSERT_TRUE(store->Flush());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir_.db().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("coins", 2);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(store->Flush());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_NE(store->lastError().find("SQLITE_BUSY"), std::string::npos) << store->lastError();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_TRUE(store->Flush());
  store.reset();
  store = OpenStore();
  ExpectEntries(*store, {{"coins", I(2)}});
}

// ---------------------------------------------------------------------------------------------
// Killed with SIGKILL at random moments, the writer loses no frame it reported as finished.

// What frame `f` of prefs_crash_writer does; keep the two in step.
void ApplyCrashFrame(Expected& e, int f) {
  e["frame"] = I(f);
  e[Key("k", f % 37)] = I(f);
  e[Key("f", f % 11)] = F(static_cast<float>(f) * 0.25f);
  if (f % 13 == 0) e.erase(Key("k", (f + 5) % 37));
}

using test_support::Child;

TEST_F(PrefsTest, KilledWriterLosesNoFinishedFrame) {
  const std::string tool = std::string(SKYLIFT_TOOLS_DIR) + "/prefs_crash_writer";
  ASSERT_TRUE(fs::exists(tool)) << tool;
  TempDir dir;
  std::mt19937 rng(20261223);
  int saved = 0;  // the frame the store held after the previous kill
  int killsInFrames = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Child child(tool, {dir.path().string(), std::to_string(rng())});
    ASSERT_TRUE(child.started());
    std::string line;
    // Most rounds kill while frames run; every fifth one anywhere from start-up on.
    if (round % 5 != 0) {
      ASSERT_TRUE(child.ReadLine(line, 20000)) << "the writer did not start";
      ASSERT_EQ(line, "ready");
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
    const int status = child.Kill();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself, status " << status;

    int reported = saved;  // frames are numbered on from what was saved
    while (child.ReadLine(line, 1000))
      if (line != "ready") reported = std::stoi(line);
    if (reported > saved) ++killsInFrames;

    auto store = PreferenceStore::Open(dir.path());
    ASSERT_TRUE(store->persistent());
    const int frame = store->GetInt("frame");
    // The frame after the last reported one may have been saved just before the kill.
    ASSERT_GE(frame, reported);
    ASSERT_LE(frame, reported + 1);
    Expected want;
    for (int f = 1; f <= frame; ++f) ApplyCrashFrame(want, f);
    ExpectEntries(*store, want);
    saved = frame;
  }
  EXPECT_GT(killsInFrames, 10) << "too few kills landed while frames were being written";
}

// ---------------------------------------------------------------------------------------------
// A file-size limit (ulimit -f) is a full disk: the process lives on, saving reports the trouble
// and retries, and nothing that was saved is lost.

struct SizeLimitRun {
  int status = 0;
  int lastSaved = 0;
  int failed = 0;
  bool recovered = false;  // a frame saved after a failed one
  bool quitSaved = false;
  std::set<int> troubles;  // while failing
};

SizeLimitRun RunUnderSizeLimit(const fs::path& dir, int limit, int frames, const char* mode) {
  const std::string tool = std::string(SKYLIFT_TOOLS_DIR) + "/prefs_size_limit_writer";
  Child child(tool, {dir.string(), std::to_string(limit), std::to_string(frames), mode});
  SizeLimitRun run;
  std::string line;
  while (child.ReadLine(line, 20000)) {
    std::istringstream words(line);
    std::string what;
    int frame = 0, trouble = 0;
    words >> what >> frame >> trouble;
    if (what == "saved") {
      run.lastSaved = frame;
      run.recovered = run.recovered || run.failed > 0;
    }
    if (what == "failed") {
      ++run.failed;
      run.troubles.insert(trouble);
    }
    if (line == "quit saved") run.quitSaved = true;
  }
  run.status = child.Kill();
  return run;
}

TEST_F(PrefsTest, FileSizeLimitIsAFullDiskThatLosesNothing) {
  constexpr int kLimit = 48 * 1024;
  {
    SCOPED_TRACE("steady saving: the log reaches the limit, starts over and saving goes on");
    TempDir dir;
    const SizeLimitRun run = RunUnderSizeLimit(dir.path(), kLimit, 400, "steady");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    EXPECT_GT(run.failed, 0) << "the limit was never reached";
    EXPECT_EQ(run.troubles, std::set<int>{static_cast<int>(SaveTrouble::DiskFull)});
    EXPECT_TRUE(run.recovered);
    EXPECT_TRUE(run.quitSaved);  // also the frames that failed last
    auto store = PreferenceStore::Open(dir.path());
    Expected want = {{"frame", I(400)}};
    for (int f = 396; f <= 400; ++f) want[Key("k", f % 5)] = I(f);
    ExpectEntries(*store, want);
  }
  {
    SCOPED_TRACE("growing data: it no longer fits, and the last saved frame is what reopens");
    TempDir dir;
    const SizeLimitRun run = RunUnderSizeLimit(dir.path(), kLimit, 600, "grow");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    ASSERT_GT(run.failed, 0);
    EXPECT_LT(run.lastSaved, 600);
    EXPECT_FALSE(run.quitSaved);
    EXPECT_EQ(run.troubles.count(static_cast<int>(SaveTrouble::DiskFull)), 1u);
    auto store = PreferenceStore::Open(dir.path());
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->GetInt("frame"), run.lastSaved);
    Expected want = {{"frame", I(run.lastSaved)}};
    for (int f = 1; f <= run.lastSaved; ++f) {
      want[Key("k", f % 5)] = I(f);
      want[std::string(100, 'g') + std::to_string(f)] = I(f);
    }
    ExpectEntries(*store, want);
  }
}

// ---------------------------------------------------------------------------------------------

TEST(PrefsDataDir, FollowsXdgDataHomeElseHome) {
  const auto get = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto put = [](const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  };
  const auto xdg = get("XDG_DATA_HOME"), home = get("HOME");
  struct Case {
    std::optional<std::string> xdg, home;
    fs::path expected;
  };
  const Case cases[] = {
      {"/x/data", "/home/ann", "/x/data/skylift"},
      {std::nullopt, "/home/ann", "/home/ann/.local/share/skylift"},
      {"", "/home/ann", "/home/ann/.local/share/skylift"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/skylift"},  // XDG wants absolute
  };
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(DefaultDataDir(), c.expected) << c.xdg.value_or("(unset)");
  }
  put("XDG_DATA_HOME", xdg);
  put("HOME", home);
}

}  // namespace
}  // namespace sky

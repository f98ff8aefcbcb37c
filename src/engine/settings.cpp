#include "engine/settings.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <variant>

#include "engine/durable_file.h"
#include "engine/file_fault.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

// Changes not yet in the database: a key with no value is deleted; clearAll empties the table first.
struct Batch {
    bool clearAll = false;
    std::map<std::string, std::optional<Value>> changes;

    bool empty() const { return !clearAll && changes.empty(); }
    // Applies newer on top of this one.
    void Then(Batch newer) {
        if (newer.clearAll) *this = Batch{true, {}};
        for (auto& [key, value] : newer.changes) changes[key] = std::move(value);
    }
};

// The reason SQLite gave, named by the system error under it: a full disk, a read-only or
// vanished folder and too many open files each read as what they are.
std::string Reason(sqlite3* db, const std::string& folder) {
    if (!db) return "no memory";
    std::string text = sqlite3_errmsg(db);
    int code = sqlite3_system_errno(db);
    int primary = sqlite3_errcode(db) & 0xff;
    if (primary == SQLITE_FULL) code = ENOSPC;
    else if (primary == SQLITE_READONLY && code == 0) code = EROFS;
    // A file that cannot be found or opened says little: the folder tells.
    if (code == 0 || code == ENOENT || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) {
        if (std::string fault = FolderFault(folder); !fault.empty()) return fault + " (" + text + ")";
    }
    return code == 0 ? text : FileFault(code) + " (" + text + ")";
}

// The database a save writes to, kept open with one prepared statement per step of a save.
// synchronous=FULL: a commit returns only once its log is on disk, so a power cut after a save
// keeps it; a killed process or a power cut in the middle of one leaves the save before it.
class Database {
public:
    // Null and *error set when it cannot be opened.
    static std::unique_ptr<Database> OpenForSaving(const std::string& path, std::string* error);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    // The batch in one transaction; false and *error set when not.
    bool Write(const Batch& batch, std::string* error);
    // False once the file at path is another one, or none (its folder was removed, say): a
    // write would then go to a file nobody will read again.
    bool StillAt(const std::string& path) const;

private:
    Database() = default;
    bool UsesLog();
    bool Prepare(sqlite3_stmt*& statement, const char* sql);
    bool Run(sqlite3_stmt* statement);

    sqlite3* db_ = nullptr;
    std::string folder_;
    bool newFile_ = false;  // its name is on disk only once its folder is synced
    dev_t device_ = 0;
    ino_t inode_ = 0;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);";

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::unique_ptr<Database> Database::OpenForSaving(const std::string& path, std::string* error) {
    std::unique_ptr<Database> d(new Database);
    d->folder_ = ParentFolder(path);
    struct stat before;
    d->newFile_ = ::stat(path.c_str(), &before) != 0;
    bool ok = sqlite3_open_v2(path.c_str(), &d->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) sqlite3_busy_timeout(d->db_, 2000);
    // The write-ahead log where the file system can keep one beside the file, every commit
    // synced (FULL). A rollback journal (the switch to the log on a new file, and file systems
    // without one) also needs its folder synced once the journal is removed (EXTRA): a power
    // cut could otherwise leave the journal and roll back the switch, and every save after it.
    ok = ok && Exec(d->db_, "PRAGMA synchronous=EXTRA;") && Exec(d->db_, "PRAGMA journal_mode=WAL;") &&
         (!d->UsesLog() || Exec(d->db_, "PRAGMA synchronous=FULL;")) && Exec(d->db_, kSchema) && d->Prepare(d->begin_, "BEGIN IMMEDIATE") && d->Prepare(d->commit_, "COMMIT") &&
         d->Prepare(d->rollback_, "ROLLBACK") && d->Prepare(d->clear_, "DELETE FROM settings") &&
         d->Prepare(d->put_, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?, ?, ?)") &&
         d->Prepare(d->delete_, "DELETE FROM settings WHERE key = ?");
    struct stat st;
    ok = ok && ::stat(path.c_str(), &st) == 0;
    if (!ok) {
        *error = Reason(d->db_, ParentFolder(path));
        return nullptr;
    }
    d->device_ = st.st_dev;
    d->inode_ = st.st_ino;
    return d;
}

Database::~Database() {
    for (sqlite3_stmt* statement : {begin_, commit_, rollback_, clear_, put_, delete_}) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

bool Database::UsesLog() {
    sqlite3_stmt* mode = nullptr;
    bool wal = sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
               sqlite3_step(mode) == SQLITE_ROW && sqlite3_column_text(mode, 0) &&
               std::string(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))) == "wal";
    sqlite3_finalize(mode);
    return wal;
}

bool Database::StillAt(const std::string& path) const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

bool Database::Prepare(sqlite3_stmt*& statement, const char* sql) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK;
}

bool Database::Run(sqlite3_stmt* statement) {
    bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

bool Database::Write(const Batch& batch, std::string* error) {
    bool ok = Run(begin_) && (!batch.clearAll || Run(clear_));
    for (auto it = batch.changes.begin(); ok && it != batch.changes.end(); ++it) {
        const auto& [key, value] = *it;
        sqlite3_stmt* statement = value ? put_ : delete_;
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            sqlite3_bind_int(statement, 2, static_cast<int>(value->index()));
            if (auto* i = std::get_if<int>(&*value)) sqlite3_bind_int(statement, 3, *i);
            else if (auto* f = std::get_if<float>(&*value)) sqlite3_bind_double(statement, 3, *f);
            else {
                const std::string& text = std::get<std::string>(*value);
                sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        ok = Run(statement);
    }
    if (ok && Run(commit_)) {
        // SQLite syncs the folder of its journals, not of the database file it created.
        if (newFile_) {
            if (int code = DurableFiles::Current().SyncFolder(folder_)) {
                *error = FileFault(code) + " (the folder " + folder_ + " cannot be synced)";
                return false;
            }
            newFile_ = false;
        }
        return true;
    }
    *error = Reason(db_, folder_);
    Run(rollback_);
    return false;
}

// What the writer thread tells the main thread after an attempt.
struct Outcome {
    bool saved = false;
    std::string error;
};

// The thread that writes saves, so that the main thread never waits for the disk. Saves queued
// while one is written are merged into the next transaction. A failed save is kept and tried
// again with the next save, and every few seconds, until the store can be written.
class Writer {
public:
    Writer(std::string path, std::map<std::string, Value> stored)
        : path_(std::move(path)), stored_(std::move(stored)), thread_([this] { Run(); }) {}
    // One last attempt at what is queued, then the thread ends; what could not be written is
    // named by a line.
    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
        if (!pending_.empty())
            Log::Error("settings not saved to " + path_ + ": " + lastError_ + "; the changes since the last save are lost");
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Queue(Batch batch) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_.Then(std::move(batch));
            retryNow_ = true;
        }
        wake_.notify_one();
    }

    // Waits until what is queued is written (true), or an attempt made after the call failed.
    bool Flush() {
        std::unique_lock<std::mutex> lock(mutex_);
        std::uint64_t start = attempts_;
        retryNow_ = true;
        wake_.notify_one();
        idle_.wait(lock, [&] { return (pending_.empty() && !busy_) || (attempts_ > start && !lastSaved_ && !busy_); });
        return pending_.empty();
    }

    std::vector<Outcome> TakeOutcomes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(outcomes_, {});
    }

private:
    static constexpr auto kRetry = std::chrono::seconds(3);

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || (retryNow_ && !pending_.empty()); });
            if (pending_.empty()) return;  // stopping with nothing to write
            retryNow_ = false;
            Batch batch = std::exchange(pending_, {});
            busy_ = true;
            lock.unlock();
            std::string error;
            bool saved = Write(batch, &error);
            lock.lock();
            busy_ = false;
            ++attempts_;
            lastSaved_ = saved;
            if (!saved) {
                batch.Then(std::exchange(pending_, {}));
                pending_ = std::move(batch);
                lastError_ = error;
            }
            outcomes_.push_back({saved, error});
            idle_.notify_all();
            if (stop_) return;
            if (!saved) wake_.wait_for(lock, kRetry, [&] { return stop_ || retryNow_; });
            retryNow_ = retryNow_ || !pending_.empty();
        }
    }

    // Writer thread only. A database opened again (after a failure, or because the file went)
    // may be a new, empty file: it gets everything, not only the changes.
    bool Write(const Batch& batch, std::string* error) {
        if (database_ && !database_->StillAt(path_)) {
            database_.reset();
            reopened_ = true;
        }
        if (!database_) {
            database_ = Database::OpenForSaving(path_, error);
            if (!database_) {
                reopened_ = true;
                return false;
            }
        }
        Batch whole;
        if (reopened_) {
            whole.clearAll = true;
            for (auto& [key, value] : stored_) whole.changes[key] = value;
        }
        whole.Then(batch);
        if (!database_->Write(whole, error)) {
            database_.reset();
            reopened_ = true;
            return false;
        }
        reopened_ = false;
        if (whole.clearAll) stored_.clear();
        for (auto& [key, value] : whole.changes) {
            if (value) stored_[key] = *value;
            else stored_.erase(key);
        }
        return true;
    }

    const std::string path_;
    std::map<std::string, Value> stored_;  // what the database holds (writer thread)
    std::unique_ptr<Database> database_;   // writer thread
    bool reopened_ = false;                // writer thread

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    Batch pending_;
    bool retryNow_ = false;
    bool busy_ = false;
    bool stop_ = false;
    bool lastSaved_ = true;
    std::uint64_t attempts_ = 0;
    std::string lastError_;
    std::vector<Outcome> outcomes_;
    std::thread thread_;
};

struct Store {
    std::string path;
    std::map<std::string, Value> values;
    std::map<std::string, Value> loaded;  // as read by Open, for the writer
    std::set<std::string> dirty;          // keys changed or deleted since the last save
    bool clearAll = false;
    bool writable = true;                 // false when the file on disk could not be read
    bool failing = false;                 // a failed save was reported, no save has worked since
    std::unique_ptr<Writer> writer;       // started by the first save
};

// The store of the running world: the settings go with it (saved or not).
Store& S() { return World::Current().Owned<Store>(); }

void Mark(const std::string& key) { S().dirty.insert(key); }

const char* KindName(const Value& v) {
    return v.index() == 0 ? "an int" : v.index() == 1 ? "a float" : "a string";
}

template <class T>
T Read(const std::string& key, T fallback, const char* wanted) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return fallback;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    Log::Warning("stored setting \"" + key + "\" holds " + KindName(it->second) + ", not " + wanted +
                 "; using the default");
    return fallback;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// A stored double as a float: one outside the float range (a file written by something else)
// becomes the nearest float, not an undefined conversion.
float AsFloat(double value) {
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(std::clamp<double>(value, std::numeric_limits<float>::lowest(),
                                                 std::numeric_limits<float>::max()));
}

// Loads every row into the store. A database without the table (a file created by a save that
// never got to write) holds no settings.
bool ReadAll(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'", -1,
                           &stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(stmt) != SQLITE_ROW) {
        sqlite3_finalize(stmt);
        return false;
    }
    bool hasTable = sqlite3_column_int(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    if (!hasTable) return true;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM settings", -1, &stmt, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) continue;
        std::string key = ColumnText(stmt, 0);
        int kind = sqlite3_column_int(stmt, 1);
        if (kind == 0) S().values[key] = sqlite3_column_int(stmt, 2);
        else if (kind == 1) S().values[key] = AsFloat(sqlite3_column_double(stmt, 2));
        else S().values[key] = ColumnText(stmt, 2);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// The lines of the writer's attempts: a failure once, until a save works again.
void Deliver(Store& s) {
    if (!s.writer) return;
    for (const Outcome& o : s.writer->TakeOutcomes()) {
        if (!o.saved && !s.failing) {
            Log::Error("settings not saved to " + s.path + ": " + o.error +
                       "; kept in memory and written when the store can be written again");
            s.failing = true;
        } else if (o.saved && s.failing) {
            Log::Info("settings saved again to " + s.path);
            s.failing = false;
        }
    }
}

}  // namespace

std::vector<std::string> PlayerPrefs::Keys() {
    std::vector<std::string> keys;
    for (auto& [key, value] : S().values) keys.push_back(key);
    return keys;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    S().values[key] = value;
    Mark(key);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    S().values[key] = value;
    Mark(key);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    S().values[key] = value;
    Mark(key);
}

int PlayerPrefs::GetInt(const std::string& key, int fallback) { return Read<int>(key, fallback, "an int"); }
float PlayerPrefs::GetFloat(const std::string& key, float fallback) { return Read<float>(key, fallback, "a float"); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) {
    return Read<std::string>(key, fallback, "a string");
}

PlayerPrefs::Kind PlayerPrefs::KindOf(const std::string& key) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return Kind::None;
    return it->second.index() == 0 ? Kind::Int : it->second.index() == 1 ? Kind::Float : Kind::String;
}

bool PlayerPrefs::HasKey(const std::string& key) { return S().values.count(key) > 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    S().values.erase(key);
    Mark(key);
}

void PlayerPrefs::DeleteAll() {
    S().values.clear();
    S().dirty.clear();
    S().clearAll = true;
}

std::string PlayerPrefs::DatabasePath() { return S().path; }

bool PlayerPrefs::Open(const std::string& folder) {
    Close();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    S().path = (std::filesystem::path(folder) / "settings.db").string();
    if (!std::filesystem::exists(S().path)) return true;
    // Read-write when possible: a process killed inside a save leaves a journal that only a
    // writer can roll back. SQLite does not write to a file that is not a database.
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(S().path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (!ok) {
        sqlite3_close(db);
        db = nullptr;
        ok = sqlite3_open_v2(S().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    }
    if (ok) sqlite3_busy_timeout(db, 2000);
    ok = ok && ReadAll(db);
    if (!ok) {
        Log::Error("settings database " + S().path + " cannot be read (" + Reason(db, folder) +
                   "); starting with defaults and leaving the file as it is");
        S().values.clear();
        S().writable = false;
    }
    sqlite3_close(db);
    S().loaded = S().values;
    return ok;
}

void PlayerPrefs::Close() {
    Store& s = S();
    if (s.writer) {
        s.writer->Flush();
        Deliver(s);
    }
    s = Store{};
}

bool PlayerPrefs::Save() {
    Store& s = S();
    if (s.path.empty()) return false;
    if (s.dirty.empty() && !s.clearAll) return true;
    if (!s.writable) return Log::Failure("settings not saved: " + s.path + " could not be read and is left untouched");
    Batch batch;
    batch.clearAll = s.clearAll;
    for (const std::string& key : s.dirty) {
        auto it = s.values.find(key);
        batch.changes[key] = it == s.values.end() ? std::nullopt : std::optional<Value>(it->second);
    }
    if (!s.writer) s.writer = std::make_unique<Writer>(s.path, std::move(s.loaded));
    s.writer->Queue(std::move(batch));
    s.dirty.clear();
    s.clearAll = false;
    return true;
}

bool PlayerPrefs::Flush() {
    Store& s = S();
    if (!s.writer) return s.writable || (s.dirty.empty() && !s.clearAll);
    bool saved = s.writer->Flush();
    Deliver(s);
    return saved;
}

void PlayerPrefs::DeliverSaves() {
    if (World::Exists()) Deliver(S());
}

}  // namespace engine

#include "engine/settings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <variant>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;
struct Store;

// The database a save writes to, kept open with one prepared statement per step of a save.
// It keeps a write-ahead log: a commit appends to the log, which the system holds as soon as it
// is written, so a killed process loses no committed save and a save needs no sync of its own;
// a power cut can lose the last saves but never damages the file.
class Database {
public:
    static std::unique_ptr<Database> OpenForSaving(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    // Every pending change of the store in one transaction; false and an error line when not.
    bool Write(const Store& store);

private:
    Database() = default;
    bool UsesLog();  // switches to the write-ahead log; false where it cannot be kept
    bool Prepare(sqlite3_stmt*& statement, const char* sql);
    bool Run(sqlite3_stmt* statement);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

struct Store {
    std::string path;
    std::map<std::string, Value> values;
    std::set<std::string> dirty;   // keys changed or deleted since the last save
    bool clearAll = false;
    bool writable = true;          // false when the file on disk could not be read
    std::unique_ptr<Database> database;  // opened by the first save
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

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    Log::Error(std::string("settings database: ") + (err ? err : "unknown error"));
    sqlite3_free(err);
    return false;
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

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);";

std::unique_ptr<Database> Database::OpenForSaving(const std::string& path) {
    std::unique_ptr<Database> d(new Database);
    if (sqlite3_open_v2(path.c_str(), &d->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Log::Error("settings database " + path + " cannot be opened for writing: " +
                   (d->db_ ? sqlite3_errmsg(d->db_) : "no memory"));
        return nullptr;
    }
    sqlite3_busy_timeout(d->db_, 2000);
    // Where the file system cannot keep a log beside the file, every commit is synced instead.
    if (!Exec(d->db_, d->UsesLog() ? "PRAGMA synchronous=NORMAL;" : "PRAGMA synchronous=FULL;")) return nullptr;
    if (!Exec(d->db_, kSchema) || !d->Prepare(d->begin_, "BEGIN IMMEDIATE") || !d->Prepare(d->commit_, "COMMIT") ||
        !d->Prepare(d->rollback_, "ROLLBACK") || !d->Prepare(d->clear_, "DELETE FROM settings") ||
        !d->Prepare(d->put_, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?, ?, ?)") ||
        !d->Prepare(d->delete_, "DELETE FROM settings WHERE key = ?"))
        return nullptr;
    return d;
}

Database::~Database() {
    for (sqlite3_stmt* statement : {begin_, commit_, rollback_, clear_, put_, delete_}) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

bool Database::UsesLog() {
    sqlite3_stmt* mode = nullptr;
    bool wal = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) == SQLITE_OK &&
               sqlite3_step(mode) == SQLITE_ROW && ColumnText(mode, 0) == "wal";
    sqlite3_finalize(mode);
    return wal;
}

bool Database::Prepare(sqlite3_stmt*& statement, const char* sql) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK) return true;
    Log::Error(std::string("settings database: ") + sqlite3_errmsg(db_));
    return false;
}

bool Database::Run(sqlite3_stmt* statement) {
    bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

bool Database::Write(const Store& s) {
    bool ok = Run(begin_) && (!s.clearAll || Run(clear_));
    for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it) {
        auto v = s.values.find(*it);
        sqlite3_stmt* statement = v == s.values.end() ? delete_ : put_;
        sqlite3_bind_text(statement, 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
        if (v != s.values.end()) {
            sqlite3_bind_int(statement, 2, static_cast<int>(v->second.index()));
            if (auto* i = std::get_if<int>(&v->second)) sqlite3_bind_int(statement, 3, *i);
            else if (auto* f = std::get_if<float>(&v->second)) sqlite3_bind_double(statement, 3, *f);
            else {
                const std::string& text = std::get<std::string>(v->second);
                sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        ok = Run(statement);
    }
    if (ok && Run(commit_)) return true;
    Log::Error("settings not saved to " + s.path + ": " + sqlite3_errmsg(db_));
    Run(rollback_);
    return false;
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
        Log::Error("settings database " + S().path + " cannot be read (" + (db ? sqlite3_errmsg(db) : "no memory") +
                   "); starting with defaults and leaving the file as it is");
        S().values.clear();
        S().writable = false;
    }
    sqlite3_close(db);
    return ok;
}

void PlayerPrefs::Close() {
    S() = Store{};
}

bool PlayerPrefs::Save() {
    Store& s = S();
    if (s.path.empty()) return false;
    if (s.dirty.empty() && !s.clearAll) return true;
    if (!s.writable) {
        Log::Error("settings not saved: " + s.path + " could not be read and is left untouched");
        return false;
    }
    if (!s.database) s.database = Database::OpenForSaving(s.path);
    if (!s.database) return false;
    if (!s.database->Write(s)) {
        s.database.reset();  // opened afresh by the next save
        return false;
    }
    s.dirty.clear();
    s.clearAll = false;
    return true;
}

}  // namespace engine

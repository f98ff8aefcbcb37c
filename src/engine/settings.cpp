#include "engine/settings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <variant>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    std::string path;
    std::map<std::string, Value> values;
    std::set<std::string> dirty;   // keys changed or deleted since the last save
    bool clearAll = false;
    bool writable = true;          // false when the file on disk could not be read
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
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(s.path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Log::Error("settings database " + s.path + " cannot be opened for writing: " +
                   (db ? sqlite3_errmsg(db) : "no memory"));
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 2000);
    bool ok = Exec(db, "PRAGMA synchronous=FULL;") && Exec(db, kSchema) && Exec(db, "BEGIN IMMEDIATE;");
    if (ok && s.clearAll) ok = Exec(db, "DELETE FROM settings;");
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?, ?, ?)", -1, &put,
                                  nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, "DELETE FROM settings WHERE key = ?", -1, &del, nullptr) == SQLITE_OK;
    for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it) {
        auto v = s.values.find(*it);
        sqlite3_stmt* stmt = v == s.values.end() ? del : put;
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, it->data(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
        if (v != s.values.end()) {
            sqlite3_bind_int(stmt, 2, static_cast<int>(v->second.index()));
            if (auto* i = std::get_if<int>(&v->second)) sqlite3_bind_int(stmt, 3, *i);
            else if (auto* f = std::get_if<float>(&v->second)) sqlite3_bind_double(stmt, 3, *f);
            else {
                const std::string& text = std::get<std::string>(v->second);
                sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
        }
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    ok = ok && Exec(db, "COMMIT;");
    if (!ok) {
        Log::Error("settings not saved to " + s.path + ": " + sqlite3_errmsg(db));
        Exec(db, "ROLLBACK;");
    } else {
        s.dirty.clear();
        s.clearAll = false;
    }
    sqlite3_close(db);
    return ok;
}

}  // namespace engine

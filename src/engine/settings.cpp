#include "engine/settings.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <set>
#include <variant>

#include "engine/log.h"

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

Store& S() {
    static Store s;
    return s;
}

void Mark(const std::string& key) { S().dirty.insert(key); }

const char* KindName(const Value& v) {
    return v.index() == 0 ? "int" : v.index() == 1 ? "float" : "string";
}

template <class T>
T Read(const std::string& key, T fallback, const char* wanted) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return fallback;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    Log::Warning("stored setting \"" + key + "\" holds a " + KindName(it->second) + ", not a " + wanted +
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

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);";

}  // namespace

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

int PlayerPrefs::GetInt(const std::string& key, int fallback) { return Read<int>(key, fallback, "int"); }
float PlayerPrefs::GetFloat(const std::string& key, float fallback) { return Read<float>(key, fallback, "float"); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) {
    return Read<std::string>(key, fallback, "string");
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
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(S().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt* stmt = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "SELECT key, kind, value FROM settings", -1, &stmt, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        int kind = sqlite3_column_int(stmt, 1);
        if (kind == 0) S().values[key] = sqlite3_column_int(stmt, 2);
        else if (kind == 1) S().values[key] = static_cast<float>(sqlite3_column_double(stmt, 2));
        else {
            const unsigned char* t = sqlite3_column_text(stmt, 2);
            S().values[key] = std::string(t ? reinterpret_cast<const char*>(t) : "");
        }
    }
    if (ok && rc != SQLITE_DONE) ok = false;
    if (!ok) {
        Log::Error("settings database " + S().path + " cannot be read (" + (db ? sqlite3_errmsg(db) : "no memory") +
                   "); starting with defaults and leaving the file as it is");
        S().values.clear();
        S().writable = false;
    }
    sqlite3_finalize(stmt);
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
        sqlite3_bind_text(stmt, 1, it->c_str(), -1, SQLITE_TRANSIENT);
        if (v != s.values.end()) {
            sqlite3_bind_int(stmt, 2, static_cast<int>(v->second.index()));
            if (auto* i = std::get_if<int>(&v->second)) sqlite3_bind_int(stmt, 3, *i);
            else if (auto* f = std::get_if<float>(&v->second)) sqlite3_bind_double(stmt, 3, *f);
            else sqlite3_bind_text(stmt, 3, std::get<std::string>(v->second).c_str(), -1, SQLITE_TRANSIENT);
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

#pragma once
// Stored settings: ints, floats and strings by key, kept in SQLite ("settings.db" in the
// persistent folder). Setters change memory; Save writes every pending change in one durable
// transaction, so a killed process never leaves a damaged store.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class PlayerPrefs {
public:
    enum class Kind { None, Int, Float, String };

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    // The stored value, or fallback when the key is missing or holds another kind
    // (a line is logged for the wrong kind).
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static Kind KindOf(const std::string& key);
    static bool HasKey(const std::string& key);
    // Every key held in memory, sorted.
    static std::vector<std::string> Keys();
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes pending changes; false (and an error line) when the store cannot be written.
    static bool Save();

    // Opens the store under folder (loading what is there); called by the front end and tests.
    // An unreadable database is logged, left untouched, and the settings start empty.
    static bool Open(const std::string& folder);
    static void Close();  // drops memory without saving
    static std::string DatabasePath();
};

}  // namespace engine

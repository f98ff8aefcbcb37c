#pragma once
// Stored settings: ints, floats and strings by key, kept in SQLite ("settings.db" in the
// persistent folder). Setters change memory; Save hands every pending change to the store's
// writer thread, which writes it in one transaction synced to disk (synchronous=FULL), so a
// killed process or a power cut never leaves a damaged store and keeps every save written.
// A save that fails (full disk, read-only or vanished folder) is named once, kept in memory and
// written again, whole, once the store can be written.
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
    // Queues pending changes for the writer; the main thread does not wait for the disk. False
    // (and an error line) when the store is never written (its file could not be read).
    static bool Save();
    // Waits until every queued save is written (true), or the writer's next attempt failed.
    static bool Flush();
    // The writer's outcomes as lines, on the main thread; called by the frame loop.
    static void DeliverSaves();

    // Opens the store under folder (loading what is there); called by the front end and tests.
    // An unreadable database is logged, left untouched, and the settings start empty.
    static bool Open(const std::string& folder);
    static void Close();  // waits for queued saves, then drops memory without saving more
    static std::string DatabasePath();
};

}  // namespace engine

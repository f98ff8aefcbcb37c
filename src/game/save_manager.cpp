/*
 * Gives the rest of the game one place to read and write stored settings by key. Numbers and
 * strings go through frame::Util, while the login count, record text and deletions go directly to
 * PlayerPrefs. The templates in the header build on StoreText and StoredText, which carry the XML
 * text unchanged.
 */
#include "game/save_manager.h"

#include "engine/settings.h"
#include "engine/world.h"
#include "frame/util.h"

namespace game {

namespace {
constexpr const char* kPlayer = "Player";
constexpr const char* kLoginTime = "LoginTime";
}  // namespace

SaveManager& SaveManager::Instance() { return engine::World::Current().Owned<SaveManager>(); }

void SaveManager::SaveInt(const std::string& _key, int _value) { frame::Util::SetInt(_key, _value); }
int SaveManager::LoadInt(const std::string& _key, int _defaultvalue) { return frame::Util::GetInt(_key, _defaultvalue); }
void SaveManager::SaveFloat(const std::string& _key, float _value) { frame::Util::SetFloat(_key, _value); }
float SaveManager::LoadFloat(const std::string& _key, float _defaultvalue) {
    return frame::Util::GetFloat(_key, _defaultvalue);
}
void SaveManager::SaveString(const std::string& _key, const std::string& _value) {
    frame::Util::SetString(_key, _value);
}
std::string SaveManager::LoadString(const std::string& _key, const std::string& _defaultvalue) {
    return frame::Util::GetString(_key, _defaultvalue);
}

void SaveManager::SetPlayerID(int _id) { SaveInt(kPlayer, _id); }
// Player 1 is assumed until an ID has been stored.
int SaveManager::GetPlayerID() { return LoadInt(kPlayer, 1); }

void SaveManager::DeleteKey(const std::string& _key) { engine::PlayerPrefs::DeleteKey(_key); }
void SaveManager::DeleteAll() { engine::PlayerPrefs::DeleteAll(); }

int SaveManager::GetLoginTime() { return LoadInt(kLoginTime, 0); }
// Uses PlayerPrefs directly instead of SaveInt, which would write to disk at once. The first call
// finds no key, reads 0 and stores 1.
void SaveManager::SetLoginTime() { engine::PlayerPrefs::SetInt(kLoginTime, GetLoginTime() + 1); }

void SaveManager::StoreText(const std::string& key, const std::string& text) {
    engine::PlayerPrefs::SetString(key, text);
}

// The key check keeps an absent key apart from a stored empty text, which LoadData would report as
// a bad record.
std::optional<std::string> SaveManager::StoredText(const std::string& key) {
    if (!engine::PlayerPrefs::HasKey(key)) return std::nullopt;
    return engine::PlayerPrefs::GetString(key, "");
}

}  // namespace game

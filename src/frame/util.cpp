/*
 * Passes settings through to engine::PlayerPrefs and follows each write with a Save, so a change
 * does not wait for a later one. A run of ten setter calls therefore saves ten times. The getters
 * hand value on as the default.
 */
#include "frame/util.h"

#include "engine/settings.h"

namespace frame {

// A failed save is logged by the store and keeps the value in memory.
void Util::SetInt(const std::string& key, int value) {
    engine::PlayerPrefs::SetInt(key, value);
    engine::PlayerPrefs::Save();
}

void Util::SetFloat(const std::string& key, float value) {
    engine::PlayerPrefs::SetFloat(key, value);
    engine::PlayerPrefs::Save();
}

void Util::SetString(const std::string& key, const std::string& value) {
    engine::PlayerPrefs::SetString(key, value);
    engine::PlayerPrefs::Save();
}

int Util::GetInt(const std::string& key, int value) { return engine::PlayerPrefs::GetInt(key, value); }

float Util::GetFloat(const std::string& key, float value) { return engine::PlayerPrefs::GetFloat(key, value); }

std::string Util::GetString(const std::string& key, const std::string& value) {
    return engine::PlayerPrefs::GetString(key, value);
}

}  // namespace frame

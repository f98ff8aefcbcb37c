#pragma once
// The progress keys in the stored settings, and records stored there as XML text.
#include <optional>
#include <string>

#include "engine/log.h"
#include "game/xml_record.h"

namespace game {

class SaveManager {
public:
    static SaveManager& Instance();

    // Each Save* writes the store to disk at once.
    void SaveInt(const std::string& _key, int _value);
    int LoadInt(const std::string& _key, int _defaultvalue);
    void SaveFloat(const std::string& _key, float _value);
    float LoadFloat(const std::string& _key, float _defaultvalue);
    void SaveString(const std::string& _key, const std::string& _value);
    std::string LoadString(const std::string& _key, const std::string& _defaultvalue);

    void SetPlayerID(int _id);
    int GetPlayerID();
    void DeleteKey(const std::string& _key);
    void DeleteAll();
    int GetLoginTime();
    void SetLoginTime();  // counts one more login; written with the next save

    // A record (see xml_record.h) as XML text under key; written with the next save.
    template <class T>
    void SaveData(const std::string& key, const T& source) {
        StoreText(key, xml::ToXml(source));
    }
    // Empty when the key is absent, or (with a log line) when its text is not XML of T.
    template <class T>
    std::optional<T> LoadData(const std::string& key) {
        std::optional<std::string> text = StoredText(key);
        if (!text) return std::nullopt;
        std::string error;
        std::optional<T> record = xml::FromXml<T>(*text, error);
        if (!record) engine::Log::Warning("LoadData: \"" + key + "\" does not hold a " + T::XmlName + " record: " + error);
        return record;
    }

    // One per world, reached through Instance().
    SaveManager() = default;

private:
    void StoreText(const std::string& key, const std::string& text);
    std::optional<std::string> StoredText(const std::string& key);
};

}  // namespace game

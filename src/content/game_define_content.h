#pragma once
// The content records and the effect-event table of the game's constants; game/game_define.h
// gathers them with the rest of GameDefine.
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace content::GameDefine {

// A resource read from a JSON table: its bundle name relative to the resource folder.
struct BaseRes {
    std::string path;
};

// A pooled template: bundle path, pool key, copies made in advance.
struct GameResItem : BaseRes {
    std::string name;
    int poolnum = 0;

    // Nothing, with the reason in why, when a field is missing or of another type.
    static std::optional<GameResItem> FromJson(const nlohmann::json& j, std::string& error);
};
void to_json(nlohmann::json& j, const GameResItem& item);

enum class EventID { None, Clear, AddBloodShow, AddBloodRecovery, AddGoldInScene, AddExpShow };

// Names of the events that show pooled effects; None and Clear have none.
extern const std::map<EventID, std::string> m_EventDictionary;

}  // namespace content::GameDefine

/*
 * Reads pooled-resource records from JSON, writes them back under the same three keys, and holds
 * the name table of the effect events.
 */
#include "content/game_define_content.h"

#include "content/json_tool.h"

namespace content::GameDefine {

std::optional<GameResItem> GameResItem::FromJson(const nlohmann::json& j, std::string& error) {
    GameResItem item;
    // The || chain stops at the first field that fails, so error describes that one and the
    // half-filled item is dropped.
    if (!content::JSONTool::Field(j, "path", item.path, error) || !content::JSONTool::Field(j, "name", item.name, error) ||
        !content::JSONTool::Field(j, "poolnum", item.poolnum, error))
        return std::nullopt;
    return item;
}

void to_json(nlohmann::json& j, const GameResItem& item) {
    j = {{"path", item.path}, {"name", item.name}, {"poolnum", item.poolnum}};
}

const std::map<EventID, std::string> m_EventDictionary = {
    {EventID::AddBloodShow, "AddBloodShow"},
    {EventID::AddBloodRecovery, "AddBloodRecovery"},
    {EventID::AddGoldInScene, "AddGoldInScene"},
    {EventID::AddExpShow, "AddExpShow"},
};

}  // namespace content::GameDefine

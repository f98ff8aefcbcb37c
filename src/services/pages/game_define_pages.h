#pragma once
// The page types of the template page framework, with each type's template path and
// controller class name (maps from the type's value; only the paths are read).
#include <map>
#include <string>

namespace game::GameDefine {

enum class UIType : int {
    None = 0,
    Start = 1,
    Match = 2,
    PropsChoose = 3,
    Game = 5,
    Failed = 6,
    RankEnd = 7,
    Reward = 8,
    Setting = 9,
    Sucess = 10,
    Prepare = 11,
    Hall = 12,
    RoleChoose = 13,
    Loading = 14,
    ToolsChoose = 101,
    ToolsRightChoose = 102,
};

extern const std::map<int, std::string> UITypePath;
extern const std::map<int, std::string> UITypeClass;

}  // namespace game::GameDefine

/*
 * Holds two constant tables keyed by the numeric value of UIType, so each key has to equal its
 * enum value. PageMgr casts the requested type to int and looks up the template path: Hall is 12
 * and gives "Prefabs/UI/Page/Hall". None has no entry and so leads to no template.
 */
#include "services/pages/game_define_pages.h"

namespace game::GameDefine {

const std::map<int, std::string> UITypePath = {
    {1, "Prefabs/UI/Page/Start"},
    {2, "Prefabs/UI/Page/Match"},
    {3, "Prefabs/UI/Page/Prepare"},  // props are chosen on the Prepare page
    {5, "Prefabs/UI/Page/Game"},
    {6, "Prefabs/UI/Page/Failed"},
    {7, "Prefabs/UI/Page/RankEnd"},
    {8, "Prefabs/UI/Page/Reward"},
    {9, "Prefabs/UI/Page/Setting"},
    {10, "Prefabs/UI/Page/Sucess"},
    {11, "Prefabs/UI/Page/Prepare"},
    {12, "Prefabs/UI/Page/Hall"},
    {13, "Prefabs/UI/Page/RoleChoose"},
    {14, "Prefabs/UI/Page/Loading"},
    {101, "Prefabs/UI/Page/ToolsChooseDialog"},
    {102, "Prefabs/UI/Page/ToolsChooseRightDialog"},
};

// Types 3 and 11 share a template path but have different class names here.
const std::map<int, std::string> UITypeClass = {
    {1, "StartController"},
    {2, "MatchController"},
    {3, "PropsChooseController"},
    {5, "GameController"},
    {6, "FailedController"},
    {7, "RankEndController"},
    {8, "RewardController"},
    {9, "SettingController"},
    {10, "SucessController"},
    {11, "PrepareController"},
    {12, "HallController"},
    {13, "RoleChooseController"},
    {14, "LoadingController"},
    {101, "ToolsChooseDialog"},
    {102, "ToolsChooseRightDialog"},
};

}  // namespace game::GameDefine

// The JSON tables of the pools and of the Lua hotfix loader, read into their records.
#include "content/game_define_content.h"
#include "content/json_tool.h"
#include "content/lua_hotfix_mgr.h"
#include "fuzz/target.h"

QUIZBOLT_FUZZ_TARGET(tables) {
    fuzzing::Engine();
    std::string text = fuzzing::Text(data, size);
    bool read = content::JSONTool::ParseRecords<content::GameDefine::GameResItem>(text, "gameresources").has_value();
    read = content::JSONTool::ParseRecords<content::LuaHotFixConfig>(text, "luahotfixconfig").has_value() || read;
    if (read) fuzzing::Executed();
    return 0;
}

// The built-in content is consistent: every table names resources that are there.
#include <gtest/gtest.h>

#include "content/game_define_content.h"
#include "content/json_tool.h"
#include "content/lua_hotfix_mgr.h"
#include "content_fixture.h"
#include "engine/engine_ui.h"
#include "engine/particles.h"
#include "engine/resources.h"

namespace {

using content::JSONTool;

class ShippedContentTest : public content_testing::ContentTest {};

TEST_F(ShippedContentTest, PoolTableNamesTemplatesWithEffects) {
    auto text = engine::Resources::LoadText("JSON/GameResources");
    ASSERT_TRUE(text);
    auto table = JSONTool::ParseRecords<content::GameDefine::GameResItem>(*text, "JSON/GameResources");
    ASSERT_TRUE(table);
    ASSERT_GE(table->size(), 2u);
    for (auto& item : *table) {
        SCOPED_TRACE(item.name);
        // A size of zero would make no copies and leave just a log line.
        EXPECT_GT(item.poolnum, 0);
        EXPECT_TRUE(item.path.ends_with(".ab"));
        // The table names bundles, the built-in templates have no extension:
        // "Prefabs/Effects/CoinBurst.ab" becomes "Prefabs/Effects/CoinBurst". Without a dot, rfind
        // gives npos and substr keeps the whole path.
        auto t = engine::Resources::LoadTemplate(item.path.substr(0, item.path.rfind('.')));
        ASSERT_TRUE(t);
        engine::GameObject* copy = engine::GameObject::Instantiate(*t);
        EXPECT_NE(copy->GetComponent<engine::ParticleSystem>(), nullptr);
    }
}

TEST_F(ShippedContentTest, HotfixTableNamesScriptsThatRun) {
    auto text = engine::Resources::LoadText("JSON/LuaHotFixConfig");
    ASSERT_TRUE(text);
    auto table = JSONTool::ParseRecords<content::LuaHotFixConfig>(*text, "JSON/LuaHotFixConfig");
    ASSERT_TRUE(table);
    // With an empty table the loop below would pass without checking anything.
    ASSERT_FALSE(table->empty());
    // One environment serves the whole table, as it does in the loader, so a script that spoils
    // things for a later one shows up here.
    content::LuaEnv env;
    for (auto& config : *table) {
        auto script = engine::Resources::LoadText("Lua/" + config.LuaFileName);
        ASSERT_TRUE(script) << config.LuaFileName;
        EXPECT_TRUE(env.DoString(*script, "chunk", config.LuaFileName));
    }
}

TEST_F(ShippedContentTest, TextTipsTemplateIsScreenText) {
    auto t = engine::Resources::LoadTemplate("Prefabs/texttips");
    ASSERT_TRUE(t);
    engine::GameObject* tips = engine::GameObject::Instantiate(*t);
    EXPECT_NE(tips->GetComponent<engine::RectTransform>(), nullptr);
    // The text may sit on a child of the template's root, so the search goes down the hierarchy.
    EXPECT_NE(tips->GetComponentInChildren<engine::Text>(true), nullptr);
}

}  // namespace

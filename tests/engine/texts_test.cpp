/*
 * Checks how the language is chosen and how texts are looked up in it. The choice takes its
 * environment through a function, so a table of cases can stand in for the real variables. The
 * game's own tables are then compared with each other and with the keys that the UI package and
 * the scenes name. Lookup and formatting run in a harness with small tables written for the test,
 * falling back from English to Chinese and then to the key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/texts.h"
#include "support/harness.h"

namespace {

using engine::ChooseLanguage;
using engine::Language;
using engine::Texts;
using testing_support::Harness;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(LanguageChoice, OptionThenLanguageThenLocaleThenChinese) {
    struct Case {
        const char* option;
        std::map<std::string, std::string> env;
        Language expected;
    };
    // A non-empty option wins, then the first entry of LANGUAGE that we have. After that the first
    // non-empty one of LC_ALL, LC_MESSAGES and LANG decides alone: a German LC_ALL gives Chinese
    // even when LANG is English. Case is ignored, but the language code must match whole, so "eng"
    // and "e" are not English.
    const Case cases[] = {
        {"", {}, Language::Chinese},
        {"en", {}, Language::English},
        {"zh", {{"LANGUAGE", "en"}, {"LANG", "en_US.UTF-8"}}, Language::Chinese},
        {"", {{"LANGUAGE", "en_GB:zh"}}, Language::English},
        {"", {{"LANGUAGE", "zh_CN:en"}, {"LANG", "en_US.UTF-8"}}, Language::Chinese},
        {"", {{"LANGUAGE", "fr:en"}}, Language::English},              // the first entry we have
        {"", {{"LANGUAGE", "fr"}, {"LANG", "en_US.UTF-8"}}, Language::English},
        {"", {{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, Language::English},
        {"", {{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "zh_CN"}}, Language::English},
        {"", {{"LC_ALL", ""}, {"LC_MESSAGES", "en_AU"}, {"LANG", "zh_CN"}}, Language::English},
        {"", {{"LANG", "zh_TW.UTF-8"}}, Language::Chinese},
        {"", {{"LANG", "EN_us"}}, Language::English},
        {"", {{"LANG", "en@quot"}}, Language::English},
        {"", {{"LANG", "C.UTF-8"}}, Language::Chinese},
        {"", {{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}}, Language::Chinese},  // LC_ALL rules, and we lack German
        {"", {{"LANG", "eng"}}, Language::Chinese},
        {"", {{"LANG", "e"}}, Language::Chinese},
    };
    for (const Case& c : cases) {
        // Answers null for an unset variable, as getenv does. The pointer leads into the case's
        // own map, which outlives the call.
        auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::string where = std::string("--lang '") + c.option + "'";
        for (auto& [k, v] : c.env) where += " " + k + "=" + v;
        EXPECT_EQ(ChooseLanguage(c.option, env), c.expected) << where;
    }
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

std::filesystem::path Resources() { return testing_support::SourceResources(); }

TEST(LanguageTables, EveryKeyOfOneTableIsInTheOther) {
    nlohmann::json zh = ReadJson(Resources() / "Texts/zh.json"), en = ReadJson(Resources() / "Texts/en.json");
    // Runs the check both ways. The name belongs to the table searched, so the message tells which
    // file lacks the key.
    for (auto [mine, other, name] : {std::tuple{&zh, &en, "en"}, std::tuple{&en, &zh, "zh"}})
        for (auto& [key, text] : mine->items()) {
            EXPECT_TRUE(other->contains(key)) << name << ".json lacks " << key;
            EXPECT_TRUE(text.is_string() && !text.get<std::string>().empty()) << key;
        }
}

// Every text key the content names (the UI package's "textKey"/"titleKey", a scene's "textKey").
void CollectKeys(const nlohmann::json& node, std::set<std::string>& keys) {
    if (node.is_object()) {
        for (auto& [field, value] : node.items()) {
            // A value that is not a string is not taken as a key, but it is still searched for
            // nested ones.
            if ((field == "textKey" || field == "titleKey") && value.is_string()) keys.insert(value.get<std::string>());
            CollectKeys(value, keys);
        }
    } else if (node.is_array()) {
        for (const auto& item : node) CollectKeys(item, keys);
    }
}

TEST(LanguageTables, EveryKeyTheContentNamesHasItsTexts) {
    std::set<std::string> keys;
    CollectKeys(ReadJson(Resources() / "UI/Quizbolt.json"), keys);
    // Taken before the scenes are read, so the second size check proves that they add at least one
    // key the package does not have.
    size_t inPackage = keys.size();
    for (const auto& scene : std::filesystem::directory_iterator(Resources() / "Scenes"))
        CollectKeys(ReadJson(scene.path()), keys);
    // Without a lower bound, a renamed field would leave few or no keys and the loop below would
    // pass unnoticed.
    EXPECT_GT(inPackage, 40u) << "the package's texts are keyed";
    EXPECT_GT(keys.size(), inPackage) << "the boot scene's text is keyed";
    nlohmann::json zh = ReadJson(Resources() / "Texts/zh.json"), en = ReadJson(Resources() / "Texts/en.json");
    for (const std::string& key : keys) {
        EXPECT_TRUE(zh.contains(key)) << "zh.json lacks " << key;
        EXPECT_TRUE(en.contains(key)) << "en.json lacks " << key;
    }
}

class TextsTest : public ::testing::Test {
protected:
    // The tables differ on purpose: "b" is only in Chinese, "bad" is no string, and "c" is in
    // neither.
    TextsTest() {
        WriteFile(res / "Texts/zh.json", R"({"a": "甲", "b": "乙", "sum": "{0} 加 {1} 得 {0}{1}"})");
        WriteFile(res / "Texts/en.json", R"({"a": "A", "sum": "{0} and {1} make {0}{1}", "bad": 3})");
        h = std::make_unique<Harness>(1.0 / 60, res.str());
    }
    TempDir res;
    std::unique_ptr<Harness> h;
};

TEST_F(TextsTest, EnglishFallsBackToChineseThenToTheKey) {
    EXPECT_EQ(Texts::Get("a"), "甲") << "Chinese until told otherwise";
    Texts::Use(Language::English);
    EXPECT_EQ(Texts::Current(), Language::English);
    EXPECT_EQ(Texts::Get("a"), "A");
    EXPECT_EQ(Texts::Get("b"), "乙");
    EXPECT_EQ(Texts::Find("c"), std::nullopt);
    EXPECT_EQ(Texts::Get("c"), "c");
    // Asked twice so that the count below shows the missing key is logged only the first time.
    EXPECT_EQ(Texts::Get("c"), "c");
    EXPECT_EQ(h->log().Count("no text for \"c\""), 1) << "reported once";
    EXPECT_EQ(Texts::Format("sum", {"2", "3"}), "2 and 3 make 23");
    // The first argument looks like a placeholder. Replacing in what was already filled in would
    // give "x and x make xx".
    EXPECT_EQ(Texts::Format("sum", {"{1}", "x"}), "{1} and x make {1}x") << "an argument is not read again";
    EXPECT_TRUE(h->log().Contains("resource Texts/en: the text of \"bad\" is not a string"));
    // A text that is not a string counts as absent, and Chinese has none either, so the key itself
    // comes back.
    EXPECT_EQ(Texts::Get("bad"), "bad");
}

TEST(TextsTables, AnUnreadableTableLeavesTheChineseTexts) {
    // Valid JSON that is not an object, an object cut short, and an empty file.
    for (const char* content : {"[\"a\"]", "{\"a\": ", ""}) {
        SCOPED_TRACE(content);
        TempDir res;
        WriteFile(res / "Texts/zh.json", R"({"a": "甲"})");
        WriteFile(res / "Texts/en.json", content);
        // A new harness for each content, so the tables are read afresh from the folder just
        // written.
        Harness h(1.0 / 60, res.str());
        Texts::Use(Language::English);
        EXPECT_EQ(Texts::Get("a"), "甲");
        EXPECT_TRUE(h.log().ContainsPrefix("resource Texts/en"));
    }
}

}  // namespace

/*
 * Checks that UI packages load from a resources folder, a zip bundle or inline JSON, and that the
 * trees built from them have the children the pages rely on. A document goes in through AddPackage
 * or AddPackageFromJson, a tree comes out of CreateObject, and a refusal shows as a null result
 * plus a line in the harness's log. Packages are found by name through static functions, so what
 * one call adds a later one sees, until the harness ends. Tests on UiTest use its harness h_; the
 * package source tests build their own once their files are written.
 */
#include <gtest/gtest.h>

#include "engine/bundle.h"
#include "engine/texts.h"
#include "support/zip_writer.h"
#include "ui_fixture.h"

namespace {

using ui_testing::UiTest;
using testing_support::TempDir;
using testing_support::WriteFile;

// The children the pages look up, by component: path and the type it must have.
struct Need {
    // Created anew for the row, so rows do not affect one another and their order is free.
    const char* component;
    // Child names joined by dots, followed from the component's root:
    // "best_score.bestScore.score_num" goes through two nested components to reach the text.
    const char* path;
    // Compared as text with the found object's typeName(), so it has to be spelt as the UI library
    // spells it.
    const char* type;
};

// GamePlay and GamePlay2 share most of their children but not their answer buttons: the first has
// btn_right and btn_error, the second btn_delete and btn_affirm. A child renamed in the package
// makes its row here fail, and the code that looks the child up has to follow the same name.
const Need kContract[] = {
    {"Loading", "title", "text"},
    {"MainMenu", "coin_num.title", "text"},
    {"MainMenu", "best_score.bestScore.score_num", "text"},
    {"MainMenu", "best_score.bestRank.score_num", "text"},
    {"MainMenu", "btn_start1", "button"},
    {"MainMenu", "btn_start2", "button"},
    {"MainMenu", "btn_rank", "button"},
    {"MainMenu", "btn_sound", "button"},
    {"MainMenu", "btn_share", "button"},
    {"GamePlay", "score.score_num", "text"},
    {"GamePlay", "coin_num.title", "text"},
    {"GamePlay", "Equation.symbol", "component"},
    {"GamePlay", "Equation.num1.title", "text"},
    {"GamePlay", "Equation.num2.title", "text"},
    {"GamePlay", "Equation.num3.title", "text"},
    {"GamePlay", "tips", "text"},
    {"GamePlay", "tips_help", "component"},
    {"GamePlay", "Error", "component"},
    {"GamePlay", "CountDown", "progress"},
    {"GamePlay", "life_bar", "progress"},
    {"GamePlay", "btn_right", "button"},
    {"GamePlay", "btn_error", "button"},
    {"GamePlay", "btn_skip", "button"},
    {"GamePlay2", "score.score_num", "text"},
    {"GamePlay2", "coin_num.title", "text"},
    {"GamePlay2", "Equation.symbol", "component"},
    {"GamePlay2", "Equation.num1.title", "text"},
    {"GamePlay2", "Equation.num2.title", "text"},
    {"GamePlay2", "Equation.num3.title", "text"},
    {"GamePlay2", "tips", "text"},
    {"GamePlay2", "tips_help", "component"},
    {"GamePlay2", "Error", "component"},
    {"GamePlay2", "CountDown", "progress"},
    {"GamePlay2", "life_bar", "progress"},
    {"GamePlay2", "btn_skip", "button"},
    {"GamePlay2", "btn_delete", "button"},
    {"GamePlay2", "btn_affirm", "button"},
    {"Settlement", "coin_num.title", "text"},
    {"Settlement", "Settlement_scores.score_num", "text"},
    {"Settlement", "get_coin", "component"},
    {"Settlement", "coins.title", "text"},
    {"Settlement", "btn_claim", "button"},
    {"Settlement", "btn_continue", "button"},
    {"Revive", "btn_revive", "button"},
    {"Revive", "btn_quit", "button"},
    {"GetCoin", "title", "text"},
    {"GetCoin", "btn_get", "button"},
    {"GetCoin", "btn_quit", "button"},
    {"Rank", "newScore.num", "text"},
    {"Rank", "bestScore.num", "text"},
    {"Rank", "questions_num.num", "text"},
    {"Rank", "accuracyRate.num", "text"},
    {"Rank", "ranking.num", "text"},
    {"Rank", "list_ranking", "list"},
    {"Rank", "btn_close", "button"},
    {"GamePlay", "Error.answer", "text"},
    {"GamePlay2", "Error.answer", "text"},
    {"GamePlay", "pause.card.btn_resume", "button"},
    {"GamePlay", "pause.card.btn_menu", "button"},
    {"GamePlay2", "pause.card.btn_resume", "button"},
    {"GamePlay2", "pause.card.btn_menu", "button"},
};

class QuizboltPackage : public UiTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests on this fixture can
    // count on the package being loaded.
    void SetUp() override { ASSERT_NE(ui::UIPackage::AddPackage("UI/Quizbolt"), nullptr); }
    // Gives null both when nothing was created and when the created object is not a UIComponent.
    // The shared pointer it returns has to be kept for as long as plain pointers into the tree are
    // in use.
    static std::shared_ptr<ui::UIComponent> Create(const std::string& component) {
        auto o = ui::UIPackage::CreateObject("Quizbolt", component);
        return std::dynamic_pointer_cast<ui::UIComponent>(o);
    }
};

// A missing view or child ends the test at that row, because the next check would go through a
// null pointer. A wrong width or type is recorded and the loop goes on, so one run can report
// several of them.
TEST_F(QuizboltPackage, HasEveryChildThePagesUse) {
    for (const Need& n : kContract) {
        auto view = Create(n.component);
        ASSERT_NE(view, nullptr) << n.component;
        EXPECT_FLOAT_EQ(view->width(), 1080) << n.component;
        ui::UIObject* o = view->GetChildByPath(n.path);
        ASSERT_NE(o, nullptr) << n.component << "." << n.path;
        EXPECT_STREQ(o->typeName(), n.type) << n.component << "." << n.path;
    }
}

TEST_F(QuizboltPackage, KeypadAndControllersAreAsThePagesExpect) {
    auto keypad = Create("GamePlay2");
    // The digit is both in the key's name and in its title: for d = 7 the child "btn_7" must be a
    // button that shows "7".
    for (int d = 0; d <= 9; ++d) {
        ui::UIObject* key = keypad->GetChild("btn_" + std::to_string(d));
        ASSERT_NE(key, nullptr) << d;
        ASSERT_NE(key->AsButton(), nullptr);
        EXPECT_EQ(key->AsButton()->title(), std::to_string(d));
    }
    // These two belong to GamePlay, where the contract table asks for them; the keypad page must
    // not have them.
    EXPECT_EQ(keypad->GetChild("btn_right"), nullptr);
    EXPECT_EQ(keypad->GetChild("btn_error"), nullptr);

    auto play = Create("GamePlay");
    // The steps before GetController are not checked for null here; the contract table has a row
    // that asks for Equation.symbol as a component.
    ui::Controller* symbol = play->GetChildByPath("Equation.symbol")->AsComponent()->GetController("symbol");
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->pageCount(), 4);
    EXPECT_DOUBLE_EQ(play->GetChild("CountDown")->AsProgressBar()->max(), 100);
    // The maximum is part of the package, not set by the test: a full life bar stands for 3, while
    // the countdown runs to 100.
    EXPECT_DOUBLE_EQ(play->GetChild("life_bar")->AsProgressBar()->max(), 3);

    auto menu = Create("MainMenu");
    // The contract lists btn_sound as a button, and here it is used through AsComponent, so a
    // button has to answer as a component too. Its controller named "button" must have two pages.
    ui::Controller* sound = menu->GetChild("btn_sound")->AsComponent()->GetController("button");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->pageCount(), 2);

    auto settlement = Create("Settlement");
    ui::Transition* t0 = settlement->GetChild("get_coin")->AsComponent()->GetTransition("t0");
    ASSERT_NE(t0, nullptr);
    // The page goes under the root before its transition is played. The transition has to be still
    // running after h_.Step(5), and Stop has to end it at once, without a further step.
    ui::UIRoot::inst().AddChild(settlement);
    t0->Play();
    h_.Step(5);
    EXPECT_TRUE(t0->playing());
    t0->Stop();
    EXPECT_FALSE(t0->playing());

    auto rank = Create("Rank");
    ui::List* list = rank->GetChild("list_ranking")->AsList();
    int rendered = 0;
    // The renderer is set before the item count, so that SetNumItems(1) finds it and calls it
    // once. An ASSERT inside the lambda leaves the lambda alone, not the test; the checks after
    // SetNumItems still run.
    list->itemRenderer = [&](int, ui::UIObject* item) {
        ++rendered;
        ASSERT_NE(item->AsComponent()->GetChild("name"), nullptr);
        ASSERT_NE(item->AsComponent()->GetChild("score"), nullptr);
        item->AsComponent()->GetChild("name")->SetText("palyer536");
    };
    list->SetNumItems(1);
    EXPECT_EQ(rendered, 1);
    // The item is found again by its own name through the list's path lookup, which shows that the
    // text set by the renderer landed on the object the list really holds.
    EXPECT_EQ(list->GetChildByPath(list->GetChildAt(0)->name() + ".name")->text(), "palyer536");
}

TEST_F(QuizboltPackage, EveryCreationIsAFreshTree) {
    // Both trees are alive at the same time, so the change made to a below would show in b if the
    // two shared a text object.
    auto a = Create("MainMenu"), b = Create("MainMenu");
    ASSERT_NE(a, b);
    a->GetChildByPath("coin_num.title")->SetText("999");
    EXPECT_NE(b->GetChildByPath("coin_num.title")->text(), "999");
    EXPECT_NE(a->GetChildByPath("coin_num.title"), b->GetChildByPath("coin_num.title"));
    // Added once: a second add gives the package already there.
    EXPECT_EQ(ui::UIPackage::AddPackage("UI/Quizbolt"), ui::UIPackage::GetByName("Quizbolt"));
}

// Runs on UiTest rather than the Quizbolt fixture, because the first checks need a world with no
// package loaded. Quizbolt is added halfway, so that the last creation fails on the component name
// and not on the package name.
TEST_F(UiTest, MissingPackagesAndComponentsYieldNothing) {
    EXPECT_EQ(ui::UIPackage::AddPackage("UI/NoSuchPackage"), nullptr);
    EXPECT_TRUE(h_.log().Contains("UI package UI/NoSuchPackage not found in the resources"));
    EXPECT_EQ(ui::UIPackage::CreateObject("NoSuchPackage", "Main"), nullptr);
    EXPECT_TRUE(h_.log().Contains("UI package NoSuchPackage is not loaded (creating Main)"));
    ASSERT_NE(ui::UIPackage::AddPackage("UI/Quizbolt"), nullptr);
    EXPECT_EQ(ui::UIPackage::CreateObject("Quizbolt", "NoSuchComponent"), nullptr);
    EXPECT_TRUE(h_.log().Contains("UI package Quizbolt: cannot create \"NoSuchComponent\": no such component"));
}

struct BadCase {
    // Shown by SCOPED_TRACE when a check fails, to tell which row it was.
    const char* what;
    const char* json;
    const char* line;  // the start of the expected error line
};

// The loop names the packages by position, bad0, bad1 and so on, and the expected lines carry that
// number. The row "cycle" is the seventh, so it runs as bad6. A row put in the middle shifts the
// numbers of those after it; a new one fits best at the end.
TEST_F(UiTest, BadPackagesGiveAnErrorLineAndNoObject) {
    // Some rows are about values and not structure: 4294967296 is 2 to the power 32 and would
    // become 0 if cut to 32 bits, so it has to be refused by range. In the row with two lists,
    // Main is asked for but the line names Row, since it is Row's list that leads back to Main.
    const BadCase cases[] = {
        {"not JSON", "{ \"components\": ", "UI package bad0 is not a JSON object"},
        {"no components", "{ \"name\": \"bad1\" }", "UI package bad1 has no \"components\" object"},
        {"name not text", "{ \"name\": 5, \"components\": {} }", "UI package bad2: \"name\" is not a string"},
        {"missing reference",
         R"({"name":"bad3","components":{"Main":{"children":[{"type":"component","component":"Gone"}]}}})",
         "UI package bad3: cannot create \"Main\": it refers to the missing component \"Gone\""},
        {"unknown child type", R"({"name":"bad4","components":{"Main":{"children":[{"type":"sprite"}]}}})",
         "UI package bad4: cannot create \"Main\": a child has the unknown type \"sprite\""},
        {"bad colour",
         R"({"name":"bad5","components":{"Main":{"children":[{"type":"graph","color":"#12"}]}}})",
         "UI package bad5: cannot create \"Main\": bad colour"},
        {"cycle", R"({"name":"bad6","components":{"Main":{"children":[{"type":"component","component":"Main"}]}}})",
         "UI package bad6: cannot create \"Main\": components refer to each other in a cycle"},
        {"wrong field type", R"({"name":"bad7","components":{"Main":{"children":[{"type":"text","x":"left"}]}}})",
         "UI package bad7: cannot create \"Main\": malformed field"},
        {"missing list item", R"({"name":"bad8","components":{"Main":{"children":[{"type":"list","item":"Row"}]}}})",
         "UI package bad8: cannot create \"Main\": list \"\" names the missing item \"Row\""},
        {"gear without controller",
         R"({"name":"bad9","components":{"Main":{"children":[{"type":"graph","name":"g","gear":{"controller":"c","pages":[0]}}]}}})",
         "UI package bad9: cannot create \"Main\": gear of \"g\" names the missing controller \"c\""},
        {"list item is its own container",
         R"({"name":"bad10","components":{"Main":{"children":[{"type":"list","item":"Main","numItems":1}]}}})",
         "UI package bad10: cannot create \"Main\": list \"\" has as its item \"Main\", which contains the list"},
        {"lists whose items hold each other",
         R"({"name":"bad11","components":{"Main":{"children":[{"type":"list","item":"Row","numItems":1}]},
             "Row":{"children":[{"type":"list","item":"Main","numItems":1}]}}})",
         "UI package bad11: cannot create \"Row\": list \"\" has as its item \"Main\", which contains the list"},
        {"double outside int", R"({"name":"bad12","components":{"Row":{},"Main":{"children":[{"type":"list","item":"Row","numItems":1e300}]}}})",
         "UI package bad12: cannot create \"Main\": field \"numItems\": 1e+300 is out of range"},
        {"double outside float", R"({"name":"bad13","components":{"Main":{"children":[{"type":"text","x":-1e39}]}}})",
         "UI package bad13: cannot create \"Main\": field \"x\": -1e+39 is out of range"},
        {"integer outside int",
         R"({"name":"bad14","components":{"Main":{"controllers":[{"name":"c","pages":["a"],"selected":4294967296}]}}})",
         "UI package bad14: cannot create \"Main\": field \"selected\": 4294967296 is out of range"},
    };
    int i = 0;
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "bad" + std::to_string(i++);
        ui::UIPackage* p = ui::UIPackage::AddPackageFromJson(c.json, name, nullptr);
        // A document may be refused when it is added or when Main is created. Both are accepted
        // here, as long as no object comes out and the log has the expected line.
        if (p) {
            EXPECT_EQ(ui::UIPackage::CreateObject(name, "Main"), nullptr);
        }
        EXPECT_TRUE(h_.log().ContainsPrefix(c.line)) << "log lacks: " << c.line;
    }
}

TEST_F(UiTest, MisspeltFieldsAreReportedAndTheRestIsBuilt) {
    // An unknown field name is milder than a known field with a wrong type: "x":"left" in the
    // table above stops the creation, while "fontsize" is reported and the text is still built
    // with its other fields.
    ASSERT_NE(ui::UIPackage::AddPackageFromJson(
                  R"({"name":"typo","components":{"Main":{"children":[{"type":"text","name":"t","text":"hi","fontsize":60}]}}})",
                  "typo", nullptr),
              nullptr);
    auto main = ui::UIPackage::CreateObject("typo", "Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->AsComponent()->GetChild("t")->text(), "hi");
    EXPECT_TRUE(h_.log().Contains("UI package typo: in \"Main\", text \"t\" has the unknown field \"fontsize\""));
}

TEST_F(UiTest, KeyedTextsShowInThePlayersLanguageAndTheWrittenTextWithoutATable) {
    // Four ways for a text to get its words: a text with a key, a text whose key is in no table, a
    // button title with a key, and a nested component whose label gets both text and key through
    // "set". In the last, the label's own text must not show in either language.
    ASSERT_NE(ui::UIPackage::AddPackageFromJson(R"({"name":"keyed","components":{
        "Card":{"children":[{"type":"text","name":"label","text":"标签"}]},
        "Main":{"children":[
            {"type":"text","name":"t","text":"竞赛模式","textKey":"menu.competition"},
            {"type":"text","name":"lost","text":"原文","textKey":"no.such.key"},
            {"type":"button","name":"b","title":"继续","titleKey":"settlement.continue"},
            {"type":"component","component":"Card","name":"c","set":{"label":{"text":"排名","textKey":"rank.rank"}}}]}}})",
                                                "keyed", nullptr),
              nullptr);
    struct Case {
        engine::Language language;
        const char* t;
        const char* b;
        const char* label;
    };
    // The Chinese row expects the same words as are written in the document, so it is the English
    // row that tells a table lookup from the written text.
    for (const Case& c : {Case{engine::Language::Chinese, "竞赛模式", "继续", "排名"},
                          Case{engine::Language::English, "Competition", "Continue", "Rank"}}) {
        // The language is chosen before the creation, and Main is created again for each language;
        // the test does not ask an existing tree to change its texts.
        engine::Texts::Use(c.language);
        auto main = ui::UIPackage::CreateObject("keyed", "Main");
        ASSERT_NE(main, nullptr);
        ui::UIComponent* m = main->AsComponent();
        EXPECT_EQ(m->GetChild("t")->text(), c.t);
        EXPECT_EQ(m->GetChild("lost")->text(), "原文");
        EXPECT_EQ(m->GetChild("b")->text(), c.b);
        EXPECT_EQ(m->GetChildByPath("c.label")->text(), c.label);
    }
    // Unknown fields are logged with this start, as the misspelt field test shows, so its absence
    // means that textKey and titleKey were recognised.
    EXPECT_FALSE(h_.log().ContainsPrefix("UI package keyed: in")) << "the key fields are known";
}

TEST(UiPackageSources, ResourcesFolderWithImagesNextToTheDocument) {
    TempDir res;
    WriteFile(res / "UI/Folder.json", R"({"name":"Folder","images":{"star":"star.png"},"components":{
        "Main":{"width":100,"height":100,"children":[{"type":"image","name":"pic","image":"star","width":10,"height":10}]}}})");
    // Plain words are enough, because the test compares the texture's bytes with the file's and
    // does not need a picture that can be decoded.
    WriteFile(res / "UI/star.png", "not really a png");
    // The second argument is the folder in which AddPackage looks up "UI/Folder", here the
    // temporary one. It is declared after the folder, so it is destroyed before it.
    testing_support::Harness h(1.0 / 60, res.str());
    ASSERT_NE(ui::UIPackage::AddPackage("UI/Folder"), nullptr);
    auto main = ui::UIPackage::CreateObject("Folder", "Main");
    ASSERT_NE(main, nullptr);
    ui::Image* pic = main->AsComponent()->GetChild("pic")->AsImage();
    ASSERT_NE(pic, nullptr);
    ASSERT_NE(pic->texture(), nullptr);
    EXPECT_EQ(std::string(pic->texture()->bytes().begin(), pic->texture()->bytes().end()), "not really a png");
    // The URL is made of the package name and the image name, not the file name. It must give the
    // very texture the image object uses, not a second one with equal bytes.
    EXPECT_EQ(ui::UIPackage::GetImageByURL("ui://Folder/star"), pic->texture());
}

TEST(UiPackageSources, BundleHoldingTheDocumentAndItsImages) {
    TempDir dir;
    auto file = dir / "quizbundle.ab";
    // The names differ on purpose in the checks below: the document is QuizBundle.json, but the
    // package is created from as "FromBundle", the name written inside it.
    ASSERT_TRUE(testing_support::WriteZip(
        file, {{"UI/QuizBundle.json", R"({"name":"FromBundle","images":{"coin":"coin.png"},"components":{
                  "Main":{"width":1080,"height":1920,"children":[{"type":"graph","name":"g","image":"coin"},
                  {"type":"text","name":"title","text":"hello"}]}}})"},
               {"UI/coin.png", "coin bytes"}}));
    testing_support::Harness h(1.0 / 60);
    auto bundle = engine::AssetBundle::LoadFromFile(file.string());
    ASSERT_NE(bundle, nullptr);
    ASSERT_NE(ui::UIPackage::AddPackage(*bundle), nullptr);
    // Unloading comes before the creation, so the text and the ten image bytes checked below
    // cannot be fetched from the bundle at that point.
    bundle->Unload(true);  // the package keeps what it took
    auto main = ui::UIPackage::CreateObject("FromBundle", "Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->AsComponent()->GetChild("title")->text(), "hello");
    ui::Graph* g = main->AsComponent()->GetChild("g")->AsGraph();
    ASSERT_NE(g->texture, nullptr);
    EXPECT_EQ(g->texture->bytes().size(), std::string("coin bytes").size());
}

// The archive itself opens, so the null result comes from the missing document and not from a
// broken file.
TEST(UiPackageSources, BundleWithoutADocument) {
    TempDir dir;
    auto file = dir / "empty.ab";
    ASSERT_TRUE(testing_support::WriteZip(file, {{"readme.txt", "nothing here"}}));
    testing_support::Harness h(1.0 / 60);
    auto bundle = engine::AssetBundle::LoadFromFile(file.string());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(ui::UIPackage::AddPackage(*bundle), nullptr);
    EXPECT_TRUE(h.log().ContainsPrefix("UI package bundle "));
}

}  // namespace

namespace {

// {"components":{"Main":{"children":[{"type":"component","children":[ ... ]}]}}} nested levels deep.
std::string NestedInline(const std::string& name, int levels) {
    // With levels = 1 the result has one inline component with an empty children list inside Main.
    // The closing text grows in step with the opening text, so the JSON stays balanced at any
    // depth.
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"type":"component","children":[)";
        close += "]}";
    }
    return R"({"name":")" + name + R"(","components":{"Main":{"children":[)" + open + close + "]}}}";
}

}  // namespace

TEST_F(UiTest, NestingIsBoundedWithAnErrorLine) {
    // Within the limits the tree is built; past them an error line, at any depth, and no crash.
    ASSERT_NE(ui::UIPackage::AddPackageFromJson(NestedInline("shallow", 20), "shallow", nullptr), nullptr);
    EXPECT_NE(ui::UIPackage::CreateObject("shallow", "Main"), nullptr);

    // Two limits are in play. An inline level adds an object and an array, so 40 levels make a
    // little over 80 levels of JSON: below 256, and the package is added, but past the 32
    // component levels, and the creation fails. With 100000 levels the document is already refused
    // when it is added.
    ASSERT_NE(ui::UIPackage::AddPackageFromJson(NestedInline("deep", 40), "deep", nullptr), nullptr);
    EXPECT_EQ(ui::UIPackage::CreateObject("deep", "Main"), nullptr);
    EXPECT_TRUE(h_.log().Contains("UI package deep: cannot create \"Main\": components nested deeper than 32 levels"));

    EXPECT_EQ(ui::UIPackage::AddPackageFromJson(NestedInline("abyss", 100000), "abyss", nullptr), nullptr);
    EXPECT_TRUE(h_.log().Contains("UI package abyss: nested deeper than 256 levels"));
}

namespace {

// A component "name" with a list of count items of item.
std::string ListOf(const std::string& name, const std::string& item, int count) {
    // Gives a member without outer braces, so that callers can join several with commas.
    // ListOf("Row", "Cell", 10000) becomes
    // "Row":{"children":[{"type":"list","item":"Cell","numItems":10000}]}. The names go in
    // unescaped and must not hold quotes or backslashes.
    return "\"" + name + R"(":{"children":[{"type":"list","item":")" + item + R"(","numItems":)" + std::to_string(count) + "}]}";
}

// A component "name" with count children that each are the component child.
std::string Refers(const std::string& name, const std::string& child, int count) {
    std::string children;
    // The comma goes before each child but the first, which keeps the array valid for a count of 0
    // or 1 as well.
    for (int i = 0; i < count; ++i) children += std::string(i ? "," : "") + R"({"type":"component","component":")" + child + "\"}";
    return "\"" + name + R"(":{"children":[)" + children + "]}";
}

// The component itself and its three graphs make four, so a list of 10000 of them comes to 40000
// objects before the list and its owner are counted.
const char* kFourObjects = R"("Item":{"children":[{"type":"graph"},{"type":"graph"},{"type":"graph"}]})";

struct BudgetCase {
    const char* what;
    std::string components;  // the "components" object's members
    const char* line;        // the refusal, or "" when the package is accepted
};

}  // namespace

// Components each within the depth and list limits can still multiply into millions of
// objects: the whole is counted when the package is added, and a package past it is refused
// before anything is built.
TEST_F(UiTest, PackagesAreCountedWholeBeforeAnyObjectIsBuilt) {
    // Lists of lists ask for 10000 times 10000 cells. In the reference chain L1 comes to 37449
    // objects and passes, while L0 holds eight of those and comes to 299593, so L0 is the one
    // named. Five lists of 40000 stay below 50000 each but go past 200000 together. Positions
    // count here too, as budget0 to budget4.
    const BudgetCase cases[] = {
        {"lists of lists", ListOf("Main", "Row", 10000) + "," + ListOf("Row", "Cell", 10000) + R"(,"Cell":{})",
         "UI package budget0 refused: creating \"Main\" would build more than 50000 objects"},
        {"references that multiply",
         Refers("L0", "L1", 8) + "," + Refers("L1", "L2", 8) + "," + Refers("L2", "L3", 8) + "," + Refers("L3", "L4", 8) +
             "," + Refers("L4", "L5", 8) + "," + Refers("L5", "L6", 8) + R"(,"L6":{})",
         "UI package budget1 refused: creating \"L0\" would build more than 50000 objects"},
        {"many components each within the limit",
         ListOf("A", "Item", 10000) + "," + ListOf("B", "Item", 10000) + "," + ListOf("C", "Item", 10000) + "," +
             ListOf("D", "Item", 10000) + "," + ListOf("E", "Item", 10000) + "," + kFourObjects,
         "UI package budget2 refused: its components would build more than 200000 objects in all"},
        {"within both", ListOf("Main", "Item", 10000) + "," + kFourObjects, ""},
        {"a cycle is left to the builder", Refers("Main", "Main", 3), ""},
    };
    int i = 0;
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "budget" + std::to_string(i++);
        ui::UIPackage* p = ui::UIPackage::AddPackageFromJson(
            R"({"name":")" + name + R"(","components":{)" + c.components + "}}", name, nullptr);
        if (*c.line) {
            EXPECT_EQ(p, nullptr);
            EXPECT_TRUE(h_.log().Contains(c.line)) << c.line;
        } else {
            EXPECT_NE(p, nullptr);
        }
    }
    // The package of the fourth row, about 40000 objects, is really built, to show that the limit
    // does not refuse what can be created.
    ASSERT_NE(ui::UIPackage::GetByName("budget3"), nullptr);
    EXPECT_NE(ui::UIPackage::CreateObject("budget3", "Main"), nullptr);
}

TEST_F(UiTest, ListItemCountIsBounded) {
    // Two thousand million still fits a 32-bit int, so this is not the out-of-range refusal but a
    // cut to the limit. That the package is added at all shows that the count of objects works
    // with the cut number: with the asked one it would be far past 50000.
    ASSERT_NE(ui::UIPackage::AddPackageFromJson(
                  R"({"name":"many","components":{"Row":{"width":10,"height":10},
                      "Main":{"children":[{"type":"list","name":"l","item":"Row","numItems":2000000000}]}}})",
                  "many", nullptr),
              nullptr);
    auto main = ui::UIPackage::CreateObject("many", "Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->AsComponent()->GetChild("l")->AsList()->numItems(), 10000);
    EXPECT_TRUE(h_.log().Contains("list \"l\": 2000000000 items asked, the limit is 10000"));
}

namespace {

// The inner braces end the first harness before the second begins, so the second lookup can find
// Quizbolt only if the package outlived its world.
TEST(UiPackages, GoWithTheWorldTheyWereAddedIn) {
    {
        testing_support::Harness h;
        ASSERT_NE(ui::UIPackage::AddPackage("UI/Quizbolt"), nullptr);
        ASSERT_NE(ui::UIPackage::GetByName("Quizbolt"), nullptr);
    }
    testing_support::Harness h;
    EXPECT_EQ(ui::UIPackage::GetByName("Quizbolt"), nullptr);
}

}  // namespace

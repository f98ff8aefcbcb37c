/*
 * Checks how game progress gets into the settings store and back, mostly through GameData and
 * SaveManager, with PlayerPrefs used underneath to plant or inspect the raw values. A Harness
 * supplies a data folder and a log, and Reopen closes and opens the store in that folder so that
 * later reads come from what was saved. Cases that need a fresh process are run by RunChild, which
 * starts this same binary on one GameDataChild test and hands it the folder through the
 * environment. The parent then judges the exit code and the values the child left behind. Other
 * cases feed damaged or mistyped data and expect defaults, a log line and an unchanged file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "content/hotfix_settings.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "game/game_data.h"
#include "game/save_manager.h"
#include "support/harness.h"

extern char** environ;

using game::GameData;
using game::SaveManager;
using testing_support::Harness;

namespace {

// Names the environment variable that carries the store folder to a child. The GameDataChild tests
// skip themselves when it is unset, so an ordinary run of the binary passes over them.
constexpr const char* kChildStore = "QUIZCORE_CHILD_STORE";

// Ties a store key to the getter and setter that must use it, as member pointers, so one loop can
// check them against each other.
struct Property {
    const char* key;
    int (GameData::*get)() const;
    void (GameData::*set)(int);
};

const Property kProperties[] = {
    {"Gold", &GameData::Gold, &GameData::SetGold},
    {"MaxScore", &GameData::MaxScore, &GameData::SetMaxScore},
    {"MaxScore2", &GameData::MaxScore2, &GameData::SetMaxScore2},
    {"CurScore", &GameData::CurScore, &GameData::SetCurScore},
    {"MaxQuestionNum", &GameData::MaxQuestionNum, &GameData::SetMaxQuestionNum},
    {"MaxQuestionRightNum", &GameData::MaxQuestionRightNum, &GameData::SetMaxQuestionRightNum},
    {"IsSound", &GameData::IsSound, &GameData::SetIsSound},
    {"Rank", &GameData::Rank, &GameData::SetRank},
    {"ChooseMode", &GameData::ChooseMode, &GameData::SetChooseMode},
};

// Drops the open store and loads the same folder again. After RunChild this is how the parent gets
// to see what the other process wrote.
void Reopen(const Harness& h) {
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(h.dataDir());
}

// Runs this test binary again on one test, with the store folder in the environment.
int RunChild(const std::string& test, const std::string& store) {
    std::string filter = "--gtest_filter=" + test;
    std::string env = std::string(kChildStore) + "=" + store;
    // The vector holds bare pointers into the parent's environment and into env, so env has to
    // stay alive until the spawn. The list must end with a null pointer.
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(env.data());
    envp.push_back(nullptr);
    // This link is Linux's path to the running executable, so the child is the same build whatever
    // the working directory is.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t quiet;  // the child's report would only clutter ours
    posix_spawn_file_actions_init(&quiet);
    // Only descriptor 1 is redirected; what the child writes to standard error still shows.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, so any nonzero result means
    // that there is no child to wait for.
    const int spawned = posix_spawn(&pid, self.c_str(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1, so callers that compare with 0
    // count a crash as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameDataProperties, FirstLaunchReadsDefaults) {
    Harness h;
    for (const Property& p : kProperties) EXPECT_EQ((GameData::Instance().*p.get)(), 0) << p.key;
    // The player id starts from 1, unlike the properties above, which start from 0.
    EXPECT_EQ(SaveManager::Instance().GetPlayerID(), 1);
    EXPECT_EQ(SaveManager::Instance().GetLoginTime(), 0);
}

TEST(GameDataProperties, EachPropertyReadsAndWritesItsOwnKey) {
    Harness h;
    // The values run from 101 for Gold to 109 for ChooseMode. As they all differ, a setter that
    // wrote to another property's key would leave its own key at an older value or at the default
    // -1.
    int value = 100;
    for (const Property& p : kProperties) {
        (GameData::Instance().*p.set)(++value);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(p.key, -1), value) << p.key;
    }
    // Nothing is cached: a change behind GameData's back is seen at once.
    for (const Property& p : kProperties) {
        engine::PlayerPrefs::SetInt(p.key, 7);
        EXPECT_EQ((GameData::Instance().*p.get)(), 7) << p.key;
    }
}

// Writes progress and ends the process at once, without any orderly shutdown, as soon as the
// store's writer has written it.
TEST(GameDataChild, WritesAndDies) {
    const char* store = std::getenv(kChildStore);
    if (!store) GTEST_SKIP() << "runs as the child of GameDataRestart";
    engine::World world;  // owns the settings store
    engine::PlayerPrefs::Open(store);
    GameData::Instance().SetGold(350);
    GameData::Instance().SetMaxQuestionNum(12);
    SaveManager::Instance().SetPlayerID(9);
    // Flush has to come before the exit, because _Exit runs no destructors and no exit handlers
    // that could still write. Code 1 reports a failed write to the parent, whose assertion expects
    // 0.
    if (!engine::PlayerPrefs::Flush()) std::_Exit(1);
    std::_Exit(0);
}

TEST(GameDataRestart, WritesSurviveTheProcess) {
    Harness h;
    ASSERT_EQ(RunChild("GameDataChild.WritesAndDies", h.dataDir()), 0);
    // The parent's store was set up before the child wrote, so it is opened anew before the values
    // are compared.
    Reopen(h);
    EXPECT_EQ(GameData::Instance().Gold(), 350);
    EXPECT_EQ(GameData::Instance().MaxQuestionNum(), 12);
    EXPECT_EQ(SaveManager::Instance().GetPlayerID(), 9);
}

// Checks the run fields of a GameData made in a fresh process and notes that it looked.
TEST(GameDataChild, FreshRunFields) {
    const char* store = std::getenv(kChildStore);
    if (!store) GTEST_SKIP() << "runs as the child of GameDataRunFields";
    engine::World world;  // owns the settings store
    engine::PlayerPrefs::Open(store);
    const GameData& d = GameData::Instance();
    EXPECT_EQ(d.m_GameScore, 0);
    EXPECT_EQ(d.m_GameGold, 0);
    EXPECT_EQ(d.m_QuestionCount, 0);
    EXPECT_EQ(d.m_QuestionRightCount, 0);
    EXPECT_EQ(d.m_questionLevel, 1);
    EXPECT_EQ(d.m_GameLife, 0);
    EXPECT_EQ(d.m_GameReviveTimes, 1);
    EXPECT_EQ(d.m_QuestionTime, 3.0f);
    EXPECT_EQ(d.m_Mode2_QuestionTime, 5.0f);
    // A skipped test also ends with exit code 0. This mark in the store is what proves to the
    // parent that the checks above really ran.
    SaveManager::Instance().SaveInt("child looked", 1);
}

// A hotfix script may change a countdown before the progress store exists and after.
TEST(GameDataChild, HotfixCountdowns) {
    const char* store = std::getenv(kChildStore);
    if (!store) GTEST_SKIP() << "runs as the child of GameDataRunFields";
    engine::World world;  // owns the settings store
    engine::PlayerPrefs::Open(store);
    using content::HotfixSettings;
    using content::QuizMode;
    // This call must stay ahead of the first GameData::Instance() in the process: it covers a
    // countdown changed before that object is made. Keypad time shows up in m_Mode2_QuestionTime
    // and Judgement time in m_QuestionTime.
    ASSERT_TRUE(HotfixSettings::SetSecondsPerQuestion(QuizMode::Keypad, 7.0f));
    GameData& d = GameData::Instance();
    EXPECT_EQ(d.m_Mode2_QuestionTime, 7.0f);
    EXPECT_EQ(d.m_QuestionTime, 3.0f);
    ASSERT_TRUE(HotfixSettings::SetSecondsPerQuestion(QuizMode::Judgement, 4.5f));
    EXPECT_EQ(d.m_QuestionTime, 4.5f);
    // The link works in the other direction too: assigning the field changes what HotfixSettings
    // reports.
    d.m_Mode2_QuestionTime = 6.0f;
    EXPECT_EQ(HotfixSettings::SecondsPerQuestion(QuizMode::Keypad), 6.0f);
    SaveManager::Instance().SaveInt("child looked", 1);
}

// Each child checks a GameData made in its own fresh process.
TEST(GameDataRunFields, StartFromTheirConstructionValuesAndFollowTheHotfixCountdowns) {
    for (const char* child : {"GameDataChild.FreshRunFields", "GameDataChild.HotfixCountdowns"}) {
        SCOPED_TRACE(child);
        // A new harness for each child keeps the mark left by the first from standing in for the
        // second.
        Harness h;
        ASSERT_EQ(RunChild(child, h.dataDir()), 0);
        Reopen(h);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("child looked"), 1);
    }
}

TEST(SaveManagerOps, LoginTimeCountsUp) {
    Harness h;
    // SetLoginTime takes no time at all; a call adds one to the stored number, so three calls from
    // an empty store give 3.
    for (int i = 0; i < 3; ++i) SaveManager::Instance().SetLoginTime();
    EXPECT_EQ(SaveManager::Instance().GetLoginTime(), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LoginTime"), 3);
}

TEST(SaveManagerOps, ValuesRoundTripAndFlush) {
    Harness h;
    SaveManager& s = SaveManager::Instance();
    s.SaveInt("i", -42);
    s.SaveFloat("f", 2.5f);
    s.SaveString("s", "héllo <&>");
    s.SetPlayerID(4);
    Reopen(h);  // only what was flushed comes back
    EXPECT_EQ(s.LoadInt("i", 0), -42);
    EXPECT_EQ(s.LoadFloat("f", 0), 2.5f);
    EXPECT_EQ(s.LoadString("s", ""), "héllo <&>");
    EXPECT_EQ(s.GetPlayerID(), 4);
    EXPECT_EQ(s.LoadInt("missing", 11), 11);
    EXPECT_EQ(s.LoadFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(s.LoadString("missing", "x"), "x");
}

TEST(SaveManagerOps, DeleteKeyAndDeleteAll) {
    Harness h;
    SaveManager& s = SaveManager::Instance();
    s.SaveInt("a", 1);
    s.SaveInt("b", 2);
    s.DeleteKey("a");
    // The default -1 differs from both stored values, so getting it back means that the key is
    // gone, while "b" still reads 2.
    EXPECT_EQ(s.LoadInt("a", -1), -1);
    EXPECT_EQ(s.LoadInt("b", -1), 2);
    s.DeleteAll();
    EXPECT_EQ(s.LoadInt("b", -1), -1);
}

// A sample record for the XML functions. XmlName becomes the root element, and Fields hands every
// member with its element name to a visitor, so reading and writing share one list of fields.
struct Profile {
    static constexpr const char* XmlName = "Profile";
    std::string name;
    int level = 0;
    float speed = 0;
    bool premium = false;
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("level", level);
        v("speed", speed);
        v("premium", premium);
    }
};

TEST(SaveManagerData, RecordRoundTripsAsXml) {
    Harness h;
    // The name mixes markup characters, which need escaping, with text outside ASCII. The speed
    // 0.1f has no exact binary form, so the written digits must be enough to give the identical
    // float.
    Profile p{"Ann <\"&\"> 小明", 7, 0.1f, true};
    SaveManager::Instance().SaveData("profile", p);
    std::string text = engine::PlayerPrefs::GetString("profile");
    EXPECT_NE(text.find("<Profile>"), std::string::npos) << text;
    EXPECT_NE(text.find("<level>7</level>"), std::string::npos) << text;
    std::optional<Profile> back = SaveManager::Instance().LoadData<Profile>("profile");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, p.name);
    EXPECT_EQ(back->level, 7);
    EXPECT_EQ(back->speed, 0.1f);
    EXPECT_TRUE(back->premium);
}

TEST(SaveManagerData, AbsentKeyIsEmptyWithoutComplaint) {
    Harness h;
    EXPECT_FALSE(SaveManager::Instance().LoadData<Profile>("nothing"));
    // A missing key is a normal state and stays out of the log, whereas a key that holds an empty
    // text is reported, as a later test shows.
    EXPECT_FALSE(h.log().ContainsPrefix("LoadData:"));
}

TEST(SaveManagerData, MissingFieldsKeepTheirDefaults) {
    Harness h;
    engine::PlayerPrefs::SetString("profile", "<Profile><level>3</level></Profile>");
    std::optional<Profile> p = SaveManager::Instance().LoadData<Profile>("profile");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->level, 3);
    EXPECT_EQ(p->name, "");
    EXPECT_FALSE(p->premium);
}

TEST(SaveManagerData, TextThatIsNotTheRecordIsEmptyAndLogged) {
    // In order: no text, no markup, an unclosed root, another root name, a word for a number, a
    // word for a flag, and a number too large for int (99999999999 against 2147483647).
    const char* bad[] = {"", "not xml at all", "<Profile><level>3</level>", "<Other><level>3</level></Other>",
                         "<Profile><level>three</level></Profile>", "<Profile><premium>maybe</premium></Profile>",
                         "<Profile><level>99999999999</level></Profile>"};
    for (const char* text : bad) {
        // A fresh log for every text, so a message about an earlier one cannot satisfy the check.
        Harness h;
        engine::PlayerPrefs::SetString("profile", text);
        EXPECT_FALSE(SaveManager::Instance().LoadData<Profile>("profile")) << text;
        EXPECT_TRUE(h.log().ContainsPrefix("LoadData: \"profile\" does not hold a Profile record: ")) << text;
    }
    Harness h;
    // A value stored as an integer is refused in the same way as text that does not parse.
    engine::PlayerPrefs::SetInt("profile", 5);
    EXPECT_FALSE(SaveManager::Instance().LoadData<Profile>("profile"));
    EXPECT_TRUE(h.log().ContainsPrefix("LoadData: \"profile\""));
}

TEST(StoredValueOfWrongKind, ReadsTheDefaultLogsAndLeavesTheStore) {
    Harness h;
    engine::PlayerPrefs::SetString("Gold", "lots");
    engine::PlayerPrefs::SetFloat("Player", 2.5f);
    // The mistyped values must be on disk before Reopen, and the bytes read below are the
    // reference for showing that a failed read does not rewrite the file.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    Reopen(h);
    const std::string before = testing_support::ReadFile(engine::PlayerPrefs::DatabasePath());
    EXPECT_EQ(GameData::Instance().Gold(), 0);
    EXPECT_EQ(SaveManager::Instance().GetPlayerID(), 1);
    EXPECT_TRUE(h.log().ContainsPrefix("stored setting \"Gold\" holds"));
    EXPECT_TRUE(h.log().ContainsPrefix("stored setting \"Player\" holds"));
    EXPECT_EQ(testing_support::ReadFile(engine::PlayerPrefs::DatabasePath()), before);
    EXPECT_EQ(engine::PlayerPrefs::GetString("Gold"), "lots");
}

TEST(UnreadableStore, DefaultsAndTheFileIsLeftAlone) {
    Harness h;
    const std::string db = (std::filesystem::path(h.dataDir()) / "settings.db").string();
    // Three thousand equal bytes do not form a database. They are written while the harness's
    // store is still open, so it is closed below before the file is opened as one.
    const std::string garbage(3000, '\x5a');
    testing_support::WriteFile(db, garbage);
    h.log().Clear();
    engine::PlayerPrefs::Close();
    EXPECT_FALSE(engine::PlayerPrefs::Open(h.dataDir()));
    EXPECT_TRUE(h.log().ContainsPrefix("settings database " + db + " cannot be read"));
    EXPECT_EQ(GameData::Instance().Gold(), 0);
    EXPECT_EQ(SaveManager::Instance().GetPlayerID(), 1);
    // Setting a value on the unreadable store must be refused with a log line; saving it would
    // replace a file that might still be recovered.
    GameData::Instance().SetGold(5);
    EXPECT_TRUE(h.log().ContainsPrefix("settings not saved: " + db));
    EXPECT_EQ(testing_support::ReadFile(db), garbage);
}

}  // namespace

// Blank-only texts and carriage returns are the hard cases. An XML parser turns a raw "\r\n" or
// "\r" into "\n", so these come back unchanged only if the writer escapes them.
TEST(XmlRecords, TextComesBackExactly) {
    for (const char* text : {" ", "   ", "\t", "a\r\nb", "\r", " a \n\tb ", "<&>\"'", ""}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        Profile p;
        p.name = text;
        std::string error;
        auto back = game::xml::FromXml<Profile>(game::xml::ToXml(p), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->name, text);
    }
}

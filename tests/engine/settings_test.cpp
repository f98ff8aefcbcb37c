/*
 * Drives the static PlayerPrefs store through its public calls and checks what a later Open reads
 * back from settings.db. The fixture opens the store in a temporary folder; a test that needs the
 * file in a special state closes the store, prepares the file directly and opens it again. Values
 * live in memory until Save, so most tests follow the path set, Save, Open, get. One test forks a
 * writer process, kills it at varying moments and checks that the file still holds one whole save.
 */
#include "engine/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <limits>
#include <thread>

#include "engine/log.h"
#include "engine/world.h"
#include "support/harness.h"

using engine::PlayerPrefs;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

constexpr int kSideKeys = 20;

// Length and letter both follow from i, so a reader who knows only the counter can rebuild the
// exact text. i = 1 gives "bb"; i = 3000 wraps to the single letter "k", since 3000 % 3000 + 1 = 1
// and 3000 % 26 = 10.
std::string TextFor(int i) { return std::string(static_cast<std::size_t>(i % 3000 + 1), static_cast<char>('a' + i % 26)); }

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
    }
    // Members are destroyed in reverse order, dir_ before world_, so this Close is what ends use
    // of the store while its folder object still exists.
    void TearDown() override { PlayerPrefs::Close(); }
    std::string db() const { return (dir_ / "settings.db").string(); }
    engine::World world_;  // owns the store
    TempDir dir_;
    engine::LogCapture log_;
};

// The writer process: saves in a loop until it is killed.
[[noreturn]] void SaveUntilKilled(const std::string& dir) {
    // _exit ends the forked child without running the exit handlers and destructors it shares with
    // the test process. The code reaches the parent in the wait status: on Linux, 2 is printed as
    // 512 and 3 as 768.
    if (!PlayerPrefs::Open(dir)) _exit(2);
    // Each of the 23 values in a round is derived from i, so a file that mixed two rounds would
    // show a value that does not fit its counter.
    for (int i = 1;; ++i) {
        PlayerPrefs::SetInt("counter", i);
        PlayerPrefs::SetFloat("half", static_cast<float>(i) * 0.5f);
        PlayerPrefs::SetString("text", TextFor(i));
        for (int k = 0; k < kSideKeys; ++k) PlayerPrefs::SetInt("side" + std::to_string(k), i);
        if (!PlayerPrefs::Save()) _exit(3);
        // Written only after the first successful Save. The parent waits for it before killing,
        // which is why it may demand a counter of at least 1.
        if (i == 1) WriteFile(std::filesystem::path(dir) / "ready", "1");
    }
}

TEST_F(SettingsTest, KilledWriterLeavesAnIntactStore) {
    // An open SQLite connection must not be carried across a fork, so the store is closed before
    // the child exists.
    PlayerPrefs::Close();
    // The different delays spread the kill over different points of the save loop. The rounds
    // share one file, so from the second on the writer starts from a store that has already
    // survived a kill.
    for (int delayMs : {0, 5, 10, 20, 40, 80}) {
        // A marker left from the round before would end the wait at once, and the kill could then
        // land before the new writer has saved.
        std::filesystem::remove(dir_ / "ready");
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) SaveUntilKilled(dir_.str());
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        bool exited = false;
        // WNOHANG lets the loop notice a writer that gave up by itself, without blocking. The 30 s
        // limit keeps a stuck writer from hanging the test.
        while (!std::filesystem::exists(dir_ / "ready") && std::chrono::steady_clock::now() < until && !exited) {
            exited = waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(exited) << "the writer ended by itself with status " << status;
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(pid, SIGKILL);
        // The blocking wait reaps the child, so the writer is gone before the store is opened
        // here. WIFSIGNALED then confirms that the signal ended it, not one of its _exit calls.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));

        log_.Clear();
        ASSERT_TRUE(PlayerPrefs::Open(dir_.str())) << testing::PrintToString(log_.Texts());
        // The fallback -1 cannot come from the writer, which counts from 1, so a missing key fails
        // the next check.
        int n = PlayerPrefs::GetInt("counter", -1);
        ASSERT_GE(n, 1);
        // Every key comes from the same save.
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("half"), static_cast<float>(n) * 0.5f);
        EXPECT_EQ(PlayerPrefs::GetString("text"), TextFor(n));
        for (int k = 0; k < kSideKeys; ++k) EXPECT_EQ(PlayerPrefs::GetInt("side" + std::to_string(k), -1), n);
        // The store still takes saves.
        PlayerPrefs::SetInt("after", n);
        EXPECT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Close();

        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(db().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &stmt, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok");
        // The text returned by sqlite3_column_text belongs to the statement, so it is compared
        // before this call frees it.
        sqlite3_finalize(stmt);
        sqlite3_close(raw);
    }
}

TEST_F(SettingsTest, ValuesSurviveReopeningOnlyWhenSaved) {
    // The explicit length keeps the embedded zero byte; built from the literal alone, the string
    // would end after "a".
    const std::string withNul("a\0b", 3);
    PlayerPrefs::SetInt("Gold", -250);
    PlayerPrefs::SetFloat("VOLUME_MUSIC", 0.25f);
    PlayerPrefs::SetString("Player", "玩家一");
    PlayerPrefs::SetString("raw", withNul);
    PlayerPrefs::SetInt("gone", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // The first Save has already put this key in the file, so the second one has to carry a
    // deletion as well as a new value.
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::SetInt("unsaved", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("Gold", 999);  // never saved

    // Opening again without Close drops what was only in memory: Gold goes from 999 back to the
    // saved -250.
    ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), -250);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("VOLUME_MUSIC"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("Player"), "玩家一");
    EXPECT_EQ(PlayerPrefs::GetString("raw"), withNul);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_TRUE(PlayerPrefs::HasKey("unsaved"));
    EXPECT_EQ(PlayerPrefs::KindOf("VOLUME_MUSIC"), PlayerPrefs::Kind::Float);

    // The wipe and the new key go into the same Save, which must remove the old rows and still
    // keep the key set after the wipe.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("kept", "after the wipe");
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
    EXPECT_FALSE(PlayerPrefs::HasKey("Gold"));
    EXPECT_EQ(PlayerPrefs::GetString("kept"), "after the wipe");
}

TEST_F(SettingsTest, WrongKindReadsTheFallbackWithALine) {
    PlayerPrefs::SetInt("i", 7);
    PlayerPrefs::SetFloat("f", 2.5f);
    PlayerPrefs::SetString("s", "text");
    ASSERT_TRUE(PlayerPrefs::Save());
    // The first pass reads values still in memory, the second the ones loaded from the file; kinds
    // and messages must be the same in both.
    for (bool reopened : {false, true}) {
        if (reopened) {
            ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
        }
        log_.Clear();
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("i", 1.5f), 1.5f);
        EXPECT_EQ(PlayerPrefs::GetString("f", "fb"), "fb");
        EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetInt("i", -1), 7);
        EXPECT_EQ(PlayerPrefs::GetInt("absent", 42), 42);
        // Five reads give three lines: the read of the right kind and the absent key stay silent.
        // Comparing the whole list also fixes the order.
        EXPECT_EQ(log_.Texts(), (std::vector<std::string>{
                                    "stored setting \"i\" holds an int, not a float; using the default",
                                    "stored setting \"f\" holds a float, not a string; using the default",
                                    "stored setting \"s\" holds a string, not an int; using the default"}))
            << (reopened ? "after reopening" : "in memory");
    }
}

TEST_F(SettingsTest, GarbageStoreIsReportedAndNeverOverwritten) {
    PlayerPrefs::Close();
    std::string garbage;
    // The 200 lines fill far more than SQLite's 100-byte file header, so it is the content that
    // gets the file refused, not its shortness.
    for (int i = 0; i < 200; ++i) garbage += "not a database " + std::to_string(i) + "\n";
    WriteFile(db(), garbage);
    EXPECT_FALSE(PlayerPrefs::Open(dir_.str()));
    EXPECT_TRUE(log_.ContainsPrefix("settings database " + db() + " cannot be read ("));
    EXPECT_FALSE(PlayerPrefs::HasKey("Gold"));
    PlayerPrefs::SetInt("Gold", 10);
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 10);  // the run goes on in memory
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log_.Contains("settings not saved: " + db() + " could not be read and is left untouched"));
    EXPECT_EQ(ReadFile(db()), garbage);
}

// A store written by something else may hold doubles no float can: they read as the nearest float.
TEST_F(SettingsTest, StoredDoublesOutsideTheFloatRangeReadAsTheNearestFloat) {
    PlayerPrefs::Close();
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &handle), SQLITE_OK);
    // The value column has no declared type, so SQLite keeps the doubles as given. Both 1e300 and
    // -1e300 lie far beyond the float limit of about 3.4e38.
    ASSERT_EQ(sqlite3_exec(handle,
                           "CREATE TABLE settings (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);"
                           "INSERT INTO settings VALUES ('big', 1, 1e300), ('small', 1, -1e300), ('half', 1, 0.5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(handle);
    ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
    // Compared exactly: the result is the largest finite float, not infinity.
    EXPECT_EQ(PlayerPrefs::GetFloat("big"), std::numeric_limits<float>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("small"), std::numeric_limits<float>::lowest());
    EXPECT_EQ(PlayerPrefs::GetFloat("half"), 0.5f);
}

TEST_F(SettingsTest, EmptyStoreFileHoldsNoSettingsAndTakesSaves) {
    PlayerPrefs::Close();
    // SQLite takes a file of zero length as a new, empty database, so Open succeeds here although
    // it refuses garbage.
    WriteFile(db(), "");
    ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
    PlayerPrefs::SetInt("Gold", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 3);
}

}  // namespace

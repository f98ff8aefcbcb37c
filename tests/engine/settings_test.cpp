/*
 * Checks that settings outlive whatever stops or hinders their writer. The store is static: the
 * fixture opens it on a temporary folder and closes it afterwards, and tests that need the file to
 * themselves close it first. Values are set in memory, saved, sometimes flushed to learn how the
 * write went, and then read back after the folder is opened again. The harder tests kill a writing
 * process, cut the power at each recorded point or take the folder away. Their expected values
 * derive from a step number, so a mix of two saves would show.
 */
#include "engine/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <limits>
#include <thread>

#include "engine/log.h"
#include "engine/world.h"
#include "support/harness.h"
#include "support/small_mount.h"
#include "support/sqlite_power_cut.h"

using engine::PlayerPrefs;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// These extra keys each hold the number of their save, so a save that was stored only in part
// would leave them unequal.
constexpr int kSideKeys = 20;

// The length runs from 1 to 3000 and the letter cycles through the alphabet: 700 gives 701 times
// 'y', since 700 % 26 is 24. Neighbouring numbers differ in both.
std::string TextFor(int i) { return std::string(static_cast<std::size_t>(i % 3000 + 1), static_cast<char>('a' + i % 26)); }

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
    }
    void TearDown() override { PlayerPrefs::Close(); }
    std::string db() const { return (dir_ / "settings.db").string(); }
    engine::World world_;  // owns the store
    TempDir dir_;
    engine::LogCapture log_;
};

// The writer process: saves in a loop until it is killed.
[[noreturn]] void SaveUntilKilled(const std::string& dir) {
    // Failures leave through _exit, because a forked child must not run the exit handlers and test
    // teardown it inherited. The codes 2, 3 and 4 tell the parent which call failed.
    if (!PlayerPrefs::Open(dir)) _exit(2);
    for (int i = 1;; ++i) {
        PlayerPrefs::SetInt("counter", i);
        PlayerPrefs::SetFloat("half", static_cast<float>(i) * 0.5f);
        PlayerPrefs::SetString("text", TextFor(i));
        for (int k = 0; k < kSideKeys; ++k) PlayerPrefs::SetInt("side" + std::to_string(k), i);
        if (!PlayerPrefs::Save()) _exit(3);
        // Only the first save is waited for. The marker file then promises that one whole save is
        // on disk, while later saves go on unflushed, so the kill can land in the middle of a
        // write.
        if (i == 1 && !PlayerPrefs::Flush()) _exit(4);
        if (i == 1) WriteFile(std::filesystem::path(dir) / "ready", "1");
    }
}

TEST_F(SettingsTest, KilledWriterLeavesAnIntactStore) {
    // An open SQLite connection must not be carried across a fork, so the child opens its own.
    PlayerPrefs::Close();
    // The rounds share one folder, so each later child also has to open what the kill before it
    // left behind.
    for (int delayMs : {0, 5, 10, 20, 40, 80}) {
        // A marker left from the last round would let the kill come before this child has saved
        // anything.
        std::filesystem::remove(dir_ / "ready");
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) SaveUntilKilled(dir_.str());
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        bool exited = false;
        while (!std::filesystem::exists(dir_ / "ready") && std::chrono::steady_clock::now() < until && !exited) {
            // Polls without blocking, to notice a child that ended by itself. Such a child is
            // reaped here and its pid may be used again, so the assertion below has to come before
            // the kill.
            exited = waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(exited) << "the writer ended by itself with status " << status;
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Confirms that the signal ended the child, and not an exit of its own at the last moment.
        ASSERT_TRUE(WIFSIGNALED(status));

        log_.Clear();
        ASSERT_TRUE(PlayerPrefs::Open(dir_.str())) << testing::PrintToString(log_.Texts());
        // Saves count from 1, so -1 can only mean that the key is missing.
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
        // SQLite itself judges the file, opened read-only after the store has let go of it, so the
        // check changes nothing.
        ASSERT_EQ(sqlite3_open_v2(db().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &stmt, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok");
        sqlite3_finalize(stmt);
        sqlite3_close(raw);
    }
}

TEST_F(SettingsTest, ValuesSurviveReopeningOnlyWhenSaved) {
    // The length is given because a string built from the bare literal would end at the NUL.
    const std::string withNul("a\0b", 3);
    PlayerPrefs::SetInt("Gold", -250);
    PlayerPrefs::SetFloat("VOLUME_MUSIC", 0.25f);
    PlayerPrefs::SetString("Player", "玩家一");
    PlayerPrefs::SetString("raw", withNul);
    PlayerPrefs::SetInt("gone", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // The second save holds one deletion and one new key. Gold must come through it although it is
    // not set again.
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::SetInt("unsaved", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("Gold", 999);  // never saved

    // Opening again without closing drops what is only in memory: Gold goes from 999 back to the
    // saved -250.
    ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), -250);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("VOLUME_MUSIC"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("Player"), "玩家一");
    EXPECT_EQ(PlayerPrefs::GetString("raw"), withNul);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_TRUE(PlayerPrefs::HasKey("unsaved"));
    EXPECT_EQ(PlayerPrefs::KindOf("VOLUME_MUSIC"), PlayerPrefs::Kind::Float);

    // The wipe and the new key go into one save, and the key set after the wipe must survive it.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("kept", "after the wipe");
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
    EXPECT_FALSE(PlayerPrefs::HasKey("Gold"));
    EXPECT_EQ(PlayerPrefs::GetString("kept"), "after the wipe");
}

// What a save stores, case by case, as a reopened store sees it.
TEST_F(SettingsTest, WhatASaveStores) {
    using Keys = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void()> change;
        // Compared with the list of keys as it comes, so order counts: Gold before Player.
        Keys kept;
    };
    const Case cases[] = {
        {"a lone DeleteAll", [] { PlayerPrefs::DeleteAll(); }, {}},
        {"DeleteAll, then a key", [] { PlayerPrefs::DeleteAll(); PlayerPrefs::SetInt("new", 1); }, {"new"}},
        {"a key set, then deleted", [] { PlayerPrefs::SetInt("brief", 1); PlayerPrefs::DeleteKey("brief"); },
         {"Gold", "Player"}},
        {"a saved key deleted", [] { PlayerPrefs::DeleteKey("Gold"); }, {"Player"}},
    };
    for (const Case& c : cases) {
        // Clears what the last case left, so each change starts from the same two saved keys.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("Gold", 5);
        PlayerPrefs::SetString("Player", "p");
        ASSERT_TRUE(PlayerPrefs::Save());
        c.change();
        ASSERT_TRUE(PlayerPrefs::Save()) << c.what;
        ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
        EXPECT_EQ(PlayerPrefs::Keys(), c.kept) << c.what;
    }
}

// The settings a test save writes at step i; step 3 follows a DeleteAll.
std::map<std::string, std::string> StepKeys(int i) {
    // Step 0 is the store before its first save, as a very early cut may leave it.
    if (i == 0) return {};
    // The wipe takes the text and side keys of step 2 away. Finding any of them beside counter 3
    // would mean half a save.
    if (i == 3) return {{"counter", "3"}};
    std::map<std::string, std::string> keys = {{"counter", std::to_string(i)}, {"text", TextFor(i * 700)}};
    for (int k = 0; k < kSideKeys; ++k) keys["side" + std::to_string(k)] = std::to_string(i);
    return keys;
}

// Gives the store in the form StepKeys uses, ints as decimal text, so whole maps can be compared
// and a key too many shows as well as one too few. The steps write no floats, so whatever is not
// an int is read as a string.
std::map<std::string, std::string> StoredKeys() {
    std::map<std::string, std::string> keys;
    for (const std::string& key : PlayerPrefs::Keys())
        keys[key] = PlayerPrefs::KindOf(key) == PlayerPrefs::Kind::Int ? std::to_string(PlayerPrefs::GetInt(key))
                                                                        : PlayerPrefs::GetString(key);
    return keys;
}

// A power cut at any write or sync of a run of saves (SQLite's own, seen through a VFS that
// keeps only what was synced) leaves the store of a whole save: every save whose writer had
// finished, maybe the one in flight, and a store that takes the next save.
TEST_F(SettingsTest, APowerCutAtAnyPointKeepsEveryFinishedSaveWhole) {
    PlayerPrefs::Close();
    constexpr int kSteps = 4;
    std::vector<std::size_t> finished;  // cut points after which step i is on disk
    {
        // Has to be in place before the store opens, so that the whole run of saves is recorded.
        testing_support::SqlitePowerCut vfs(dir_.path());
        ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
        for (int i = 1; i <= kSteps; ++i) {
            if (i == 3) PlayerPrefs::DeleteAll();
            for (const auto& [key, value] : StepKeys(i)) {
                if (key == "text") PlayerPrefs::SetString(key, value);
                else PlayerPrefs::SetInt(key, std::stoi(value));
            }
            ASSERT_TRUE(PlayerPrefs::Save());
            // Waits for the write, so the count noted next really marks the point from which this
            // step must be found.
            ASSERT_TRUE(PlayerPrefs::Flush());
            finished.push_back(vfs.points());
        }
        PlayerPrefs::Close();
        TempDir scratch;
        std::vector<std::string> refused;
        // Both ends are included: a cut before anything was written and one after the last
        // operation.
        for (std::size_t point = 0; point <= vfs.points(); ++point) {
            // Counts the steps finished at or before the cut. If they finished at points 10, 18,
            // 25 and 33, a cut at 18 gives 2 and a cut at 17 gives 1.
            int done = static_cast<int>(std::upper_bound(finished.begin(), finished.end(), point) - finished.begin());
            for (bool reorder : {false, true}) {
                vfs.LeaveAfterCut(point, reorder, scratch.path());
                std::string where = vfs.Describe(point) + (reorder ? ", reordered" : "");
                if (!PlayerPrefs::Open(scratch.str())) {
                    // Collected rather than asserted, so one run tells how many cuts failed and
                    // where the first was.
                    refused.push_back(where + ": the store cannot be read");
                    continue;
                }
                auto keys = StoredKeys();
                // A cut during a save may leave the state before or after it, so step done or done
                // + 1 is accepted. After the last step there is no next one, and the match must be
                // exact.
                if (keys != StepKeys(done) && (done == kSteps || keys != StepKeys(done + 1)))
                    refused.push_back(where + ": the store holds neither step " + std::to_string(done) +
                                      " nor the next but " + testing::PrintToString(keys));
                PlayerPrefs::SetInt("after", 1);
                if (!PlayerPrefs::Save() || !PlayerPrefs::Flush()) refused.push_back(where + ": the next save failed");
                PlayerPrefs::Close();
            }
        }
        // Keeps the loop from passing on nothing: with hardly any points recorded it would prove
        // little.
        EXPECT_GT(vfs.points(), 8u);
        EXPECT_TRUE(refused.empty()) << refused.size() << " cuts refused, the first: " << refused.front();
    }
    // The recording VFS is gone by now. The real folder must still open, and TearDown closes it.
    ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
}

// A data folder that goes, fills up or turns read-only while the game runs: the failed save is
// named once for what it is, kept in memory, and the whole store is written once the folder
// can be written again.
TEST_F(SettingsTest, AFolderThatCannotBeWrittenIsNamedOnceAndWrittenWhenItCan) {
    PlayerPrefs::Close();
    struct Case {
        const char* fault;
        bool mounted;
        // Each returns whether it took effect, so a fault that was never caused cannot pass as one
        // survived. The mount is null in the case that has none.
        std::function<bool(const std::filesystem::path&, testing_support::SmallMount*)> cause, mend;
    };
    const Case cases[] = {
        {"the folder is gone", false,
         [](const std::filesystem::path& f, testing_support::SmallMount*) { return std::filesystem::remove_all(f) > 0; },
         [](const std::filesystem::path& f, testing_support::SmallMount*) { return std::filesystem::create_directories(f); }},
        {"the disk is full", true,
         [](const std::filesystem::path&, testing_support::SmallMount* m) { return m->Fill(), true; },
         [](const std::filesystem::path&, testing_support::SmallMount* m) { return m->Empty(), true; }},
        // Remounting needs no file open for writing: the store is between two openings.
        {"the folder is read-only", true,
         [](const std::filesystem::path&, testing_support::SmallMount* m) { return m->SetReadOnly(true); },
         [](const std::filesystem::path&, testing_support::SmallMount* m) { return m->SetReadOnly(false); }},
    };
    for (const Case& c : cases) {
        // Each case gets a folder named after its index, such as 0/data, so none sees the store of
        // another.
        std::filesystem::path folder = dir_ / std::to_string(&c - cases) / "data";
        std::unique_ptr<testing_support::SmallMount> mount;
        if (c.mounted) {
            mount = std::make_unique<testing_support::SmallMount>(folder, 1 << 20);
            if (!mount->ok()) {
                // Not every machine lets a test mount a file system. The case is then skipped with
                // its reason instead of failing.
                std::printf("skipped \"%s\": %s\n", c.fault, mount->error().c_str());
                continue;
            }
        }
        ASSERT_TRUE(PlayerPrefs::Open(folder.string()));
        PlayerPrefs::SetString("Player", "before");
        ASSERT_TRUE(PlayerPrefs::Save() && PlayerPrefs::Flush()) << c.fault;
        if (c.mounted) {
            ASSERT_TRUE(PlayerPrefs::Open(folder.string()));
        }
        log_.Clear();
        ASSERT_TRUE(c.cause(folder, mount.get())) << c.fault;
        for (int gold : {1, 2}) {
            PlayerPrefs::SetInt("Gold", gold);
            // Large enough to need new space in the file, so a full disk cannot take the save by
            // reusing pages it already has.
            PlayerPrefs::SetString("big", std::string(200000, static_cast<char>('a' + gold)));
            // Save still succeeds, as the new values are kept in memory. Flush is the call that
            // reports the failed write.
            EXPECT_TRUE(PlayerPrefs::Save());
            EXPECT_FALSE(PlayerPrefs::Flush()) << c.fault;
        }
        std::string db = (folder / "settings.db").string();
        auto lines = log_.Texts();
        // Two saves failed, yet there is one line: a lasting fault is not logged again for each
        // attempt.
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        EXPECT_EQ(lines[0].rfind("settings not saved to " + db + ": " + c.fault, 0), 0u) << lines[0];
        ASSERT_TRUE(c.mend(folder, mount.get())) << c.fault;
        // No new Save is made: flushing alone must write what failed before.
        EXPECT_TRUE(PlayerPrefs::Flush()) << c.fault;
        EXPECT_TRUE(log_.Contains("settings saved again to " + db)) << c.fault;
        ASSERT_TRUE(PlayerPrefs::Open(folder.string()));
        EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 2) << c.fault;
        // This value was saved before the fault. Where the folder was deleted the file went with
        // it, so it can only come back if the whole store is written and not just the latest
        // changes.
        EXPECT_EQ(PlayerPrefs::GetString("Player"), "before") << c.fault;
        PlayerPrefs::Close();
    }
}

TEST_F(SettingsTest, WrongKindReadsTheFallbackWithALine) {
    PlayerPrefs::SetInt("i", 7);
    PlayerPrefs::SetFloat("f", 2.5f);
    PlayerPrefs::SetString("s", "text");
    ASSERT_TRUE(PlayerPrefs::Save());
    // The same reads run before and after reopening, so the kind of a value has to be stored along
    // with it.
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
        // The whole log is compared, so the matching read of "i" and the absent key must leave no
        // line.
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
    // Comes to 3,690 bytes of plain text, so the file is neither empty nor too short to hold an
    // SQLite header.
    for (int i = 0; i < 200; ++i) garbage += "not a database " + std::to_string(i) + "\n";
    WriteFile(db(), garbage);
    EXPECT_FALSE(PlayerPrefs::Open(dir_.str()));
    EXPECT_TRUE(log_.ContainsPrefix("settings database " + db() + " cannot be read ("));
    EXPECT_FALSE(PlayerPrefs::HasKey("Gold"));
    PlayerPrefs::SetInt("Gold", 10);
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 10);  // the run goes on in memory
    // Save itself fails here, unlike with a folder that turns bad later, because the store was
    // refused when it was opened.
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log_.Contains("settings not saved: " + db() + " could not be read and is left untouched"));
    EXPECT_EQ(ReadFile(db()), garbage);
}

// A store written by something else may hold doubles no float can: they read as the nearest float.
TEST_F(SettingsTest, StoredDoublesOutsideTheFloatRangeReadAsTheNearestFloat) {
    PlayerPrefs::Close();
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &handle), SQLITE_OK);
    // Rows of kind 1 are read back as floats below. 1e300 is far beyond the largest float, about
    // 3.4e38, and converting such a double directly is undefined in C++, so the reader has to
    // clamp it.
    ASSERT_EQ(sqlite3_exec(handle,
                           "CREATE TABLE settings (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);"
                           "INSERT INTO settings VALUES ('big', 1, 1e300), ('small', 1, -1e300), ('half', 1, 0.5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(handle);
    ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
    EXPECT_EQ(PlayerPrefs::GetFloat("big"), std::numeric_limits<float>::max());
    // The most negative float is lowest(); min() would be the smallest positive normal one.
    EXPECT_EQ(PlayerPrefs::GetFloat("small"), std::numeric_limits<float>::lowest());
    EXPECT_EQ(PlayerPrefs::GetFloat("half"), 0.5f);
}

TEST_F(SettingsTest, EmptyStoreFileHoldsNoSettingsAndTakesSaves) {
    PlayerPrefs::Close();
    // SQLite takes a file of zero bytes for an empty database, so this must open where the garbage
    // above is refused.
    WriteFile(db(), "");
    ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
    PlayerPrefs::SetInt("Gold", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(PlayerPrefs::Open(dir_.str()));
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 3);
}

}  // namespace

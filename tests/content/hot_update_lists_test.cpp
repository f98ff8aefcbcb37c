/*
 * Checks the bookkeeping of a hot update: "name|digest" lines looked up by name or by name and
 * digest, and the update, download and version lists written to the resource folder. The fixture
 * gives each of its tests a new harness and a new HotUpdateLists, so what a list caches in memory
 * never carries over between them. Those tests call a method and then compare the file's exact
 * text, the lines in memory or the log. The lookup, bundle-name and directory-name rules are
 * tested without the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content/hot_update_lists.h"
#include "content/resource_names.h"
#include "helpers/build_path.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using content::HotUpdateLists;
using testing_support::ReadFile;
using testing_support::WriteFile;

class HotUpdateListsTest : public ::testing::Test {
protected:
    // Tests append file names directly to this path, so it has to end with a separator.
    std::string RF() const { return helpers::BuildPath::_Instance().ResourceFolder(); }
    testing_support::Harness h;
    HotUpdateLists lists;
};

// Expected answers for one query: listed goes by name alone, current by name and digest. With
// "a.ab|111" ahead of "a.ab|333", the digest 333 is listed but not current.
struct LookupCase {
    const char* name;
    const char* md5;
    bool listed;
    bool current;
};

TEST(VersionLookup, FirstLineOfANameDecidesBothWays) {
    // Duplicate names: only the first digest counts; a line without "|" has no digest.
    const std::vector<std::string> local = {"a.ab|111", "b.ab|222", "a.ab|333", "c.ab", " d.ab|444"};
    // Built from the same lines, so each case is put to both overloads and they have to agree.
    const content::VersionIndex index(local);
    const LookupCase cases[] = {
        {"a.ab", "111", true, true},   {"a.ab", "333", true, false}, {"b.ab", "222", true, true},
        {"c.ab", "", true, false},     {"d.ab", "444", false, false},  // lines are not trimmed
        {"e.ab", "555", false, false}, {"B.AB", "222", false, false},  // exact, case-sensitive
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + c.md5);
        EXPECT_EQ(HotUpdateLists::CheckItemInList(c.name, local), c.listed);
        EXPECT_EQ(HotUpdateLists::CheckItemMD5InList(c.name, c.md5, local), c.current);
        EXPECT_EQ(HotUpdateLists::CheckItemInList(c.name, index), c.listed);
        EXPECT_EQ(HotUpdateLists::CheckItemMD5InList(c.name, c.md5, index), c.current);
    }
}

TEST_F(HotUpdateListsTest, UpdateListOnAFreshInstallation) {
    // The folder itself is missing too, so the first listed line has to create it along with the
    // file.
    ASSERT_FALSE(fs::exists(RF()));
    // The surrounding blanks are dropped in the written file, while the log line checked at the
    // end keeps them.
    lists.CreateUpdateResourceFileList("  a.ab|3f2c \t");
    lists.CreateUpdateResourceFileList("b.ab");
    EXPECT_TRUE(lists.isNeedUpdate);
    // The file is there from the first line; the lines come with the listing's end.
    EXPECT_EQ(ReadFile(RF() + "updateFilelist.txt"), "");
    lists.WriteUpdateList();
    EXPECT_EQ(ReadFile(RF() + "updateFilelist.txt"), "a.ab|3f2c\nb.ab\n");
    // Listing goes on after a write: the second write must keep the two earlier lines.
    lists.CreateUpdateResourceFileList("c.ab");
    lists.WriteUpdateList();
    EXPECT_EQ(ReadFile(RF() + "updateFilelist.txt"), "a.ab|3f2c\nb.ab\nc.ab\n");
    // Three listed lines and two writes create the file once.
    EXPECT_EQ(h.log().Count("Create file:" + RF() + "updateFilelist.txt"), 1);
    EXPECT_TRUE(h.log().Contains("需要更新文件：  a.ab|3f2c \t"));
}

TEST_F(HotUpdateListsTest, DownloadListAnswersByEntryOrName) {
    fs::create_directories(RF());
    // Before any list exists nothing is cached, so the list written later is still read.
    EXPECT_FALSE(lists.CheckIsDownload("a.ab"));
    // Unlike the update list, this one reaches its file without a separate write call.
    lists.UpdateDownloadFileList("a.ab|3f2c");
    lists.UpdateDownloadFileList("b.ab");
    EXPECT_TRUE(lists.isNeedUpdate);
    EXPECT_EQ(ReadFile(RF() + "downloadFilelist.txt"), "a.ab|3f2c\nb.ab\n");
    EXPECT_TRUE(lists.CheckIsDownload("a.ab"));
    EXPECT_TRUE(lists.CheckIsDownload("a.ab|3f2c"));
    EXPECT_TRUE(lists.CheckIsDownload("b.ab"));
    // A digest alone is no key; the whole entry or the text before "|" is.
    EXPECT_FALSE(lists.CheckIsDownload("3f2c"));
    EXPECT_FALSE(lists.CheckIsDownload("c.ab"));

    // The cache holds until cleared.
    fs::remove(RF() + "downloadFilelist.txt");
    EXPECT_TRUE(lists.CheckIsDownload("b.ab"));
    lists.ClearDownLoadfiles();
    // With the cache cleared the list is read again, and the file is gone by now.
    EXPECT_FALSE(lists.CheckIsDownload("b.ab"));
}

// The lines in memory keep the duplicate of the first call; the file holds each name once.
TEST_F(HotUpdateListsTest, VersionFileKeepsFirstMatchAndSavesEachNameOnce) {
    WriteFile(RF() + "versionfile", "a.ab|old\nb.ab|bbb\n");
    lists.UpdateVersionFile("a.ab|new");
    EXPECT_EQ(lists.m_VersionData, (std::vector<std::string>{"a.ab|new", "b.ab|bbb", "a.ab|new"}));
    lists.UpdateVersionFile(" c.ab|ccc");
    // This name is already in memory, so its line is replaced in place and nothing is appended.
    lists.UpdateVersionFile("b.ab|b2");
    EXPECT_EQ(lists.m_VersionData, (std::vector<std::string>{"a.ab|new", "b.ab|b2", "a.ab|new", " c.ab|ccc"}));
    EXPECT_TRUE(h.log().Contains("需要添加文件：a.ab|new"));
    lists.SaveVersionFile();
    // Four lines in memory become three: the second a.ab is dropped, and the leading space of c.ab
    // is trimmed here, not when it was added.
    EXPECT_EQ(ReadFile(RF() + "versionfile"), "a.ab|new\nb.ab|b2\nc.ab|ccc\n");
}

TEST_F(HotUpdateListsTest, WithoutAVersionFileNothingIsRecordedAndSavingWritesAnEmptyFile) {
    // The folder exists, so the version file is the one thing missing.
    fs::create_directories(RF());
    lists.UpdateVersionFile("a.ab|1");
    EXPECT_TRUE(h.log().Contains("UpdateVersionFile:a.ab|1"));
    EXPECT_TRUE(lists.m_VersionData.empty());
    EXPECT_FALSE(fs::exists(RF() + "versionfile"));
    lists.SaveVersionFile();
    EXPECT_TRUE(fs::exists(RF() + "versionfile"));
    EXPECT_EQ(ReadFile(RF() + "versionfile"), "");
}

TEST_F(HotUpdateListsTest, SaveBytesMakesFoldersAndReplacesFiles) {
    std::string file = RF() + "ui/deep/quizbolt.ab";
    // Four bytes first, then three: a save that did not truncate would leave "new!".
    ASSERT_TRUE(HotUpdateLists::SaveBytes(file, {'o', 'l', 'd', '!'}));
    ASSERT_TRUE(HotUpdateLists::SaveBytes(file, {'n', 'e', 'w'}));
    EXPECT_EQ(ReadFile(file), "new");
}

// Names from the server that would land outside the resource folder, or take one of its own
// files, cannot become bundles.
TEST(BundleNameRules, RefusesEscapesAndTheFoldersOwnFiles) {
    const content::BundleNameRules rules;
    const std::string manifest = helpers::BuildPath::_Instance().ManifestName();
    // The second member is the expected outcome: empty for accepted, otherwise which refusal
    // applies. Names are judged by where they lead, so "./" and ".//" spellings still hit the
    // folder's own files, and "a/../../escape.ab" climbs one level above it. A ".part" ending is
    // refused, but "a.part.ab" merely contains it and passes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"json/gameresources.ab", ""},
        {"ui/quizbolt.ab", ""},
        {"a.part.ab", ""},
        {"../escape.ab", "outside"},
        {"/tmp/abs.ab", "outside"},
        {"a/../../escape.ab", "outside"},
        {"..", "outside"},
        {manifest, "own"},
        {"./" + manifest, "own"},
        {"new" + manifest, "own"},
        {"versionfile", "own"},
        {".//versionfile", "own"},
        {"Res.zip", "own"},
        {"updateFilelist.txt", "own"},
        {"downloadFilelist.txt", "own"},
        {"luabundle.ab.part", "own"},
        {"ui/quizbolt.ab.part", "own"},
        {"downloads.part/ui%quizbolt.ab.part", "own"},
        {"downloads.part/x.ab", "own"},
        {".", "own"},
    };
    for (const auto& [name, kind] : cases) {
        std::string why = rules.Refusal(name);
        if (kind.empty()) EXPECT_EQ(why, "") << name;
        else if (kind == "outside") EXPECT_EQ(why, "it would be saved outside the resource folder") << name;
        else EXPECT_EQ(why, "it names one of the resource folder's own files") << name;
    }
}

TEST(DirectoryName, TextBeforeTheLastSlash) {
    EXPECT_EQ(HotUpdateLists::GetDirectoryName("a/b/c.ab"), "a/b");
    // One slash is cut with the file name, so a doubled slash leaves one at the end.
    EXPECT_EQ(HotUpdateLists::GetDirectoryName("/p/AssetsResources/Win//Res.zip"), "/p/AssetsResources/Win/");
    EXPECT_EQ(HotUpdateLists::GetDirectoryName("c.ab"), "");
}

TEST(ListConstants, NamesOfTheListFiles) {
    HotUpdateLists lists;
    // Derived from the platform's manifest name: "Win" gives "newWin".
    EXPECT_EQ(lists.newfilelist, "new" + helpers::BuildPath::_Instance().ManifestName());
    EXPECT_EQ(lists.versionFile, "versionfile");
    EXPECT_EQ(lists.updateFilelist, "updateFilelist.txt");
    EXPECT_EQ(lists.downloadFilelist, "downloadFilelist.txt");
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>

#include <sys/resource.h>
#include <zip.h>

#include "content/release_index.h"
#include "content/release_store.h"
#include "helpers/digest.h"
#include "support/power_cut.h"
#include "support/small_mount.h"
#include "support/signed_release.h"
#include "engine/application.h"
#include "engine/bundle.h"
#include "engine/durable_file.h"
#include "engine/launch_options.h"
#include "helpers/build_path.h"
#include "hot_update_fixture.h"
#include "support/http_server.h"
#include "support/zip_writer.h"

namespace hot_update_testing {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

// This is a reference to shared sample data, so a test that needs other content works on a copy
// and leaves this one alone.
const std::map<std::string, std::string>& kContent = SampleContent();

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Installs the published content the way a first start does.
class InstalledTest : public HotUpdateTest {
protected:
    // Requests, log and statuses are emptied after the first pass so that a test sees just its
    // own. The counter of finished passes is not reset: it is 1 when the test body starts, and a
    // test that runs one more pass to its end expects 2. A failed ASSERT here makes the test body
    // be skipped.
    void SetUp() override {
        server.Publish(kContent);
        ASSERT_TRUE(RunPass());
        server.ClearRequests();
        h.log().Clear();
        statuses.clear();
    }
    // Publishes the content with one bundle changed.
    void PublishWith(const std::string& name, const std::string& text) {
        // Plain auto drops the reference and makes a copy. A name that is not in the sample
        // content adds a bundle instead of replacing one, which the replacement-manifest test uses
        // with extra.ab.
        auto changed = kContent;
        changed[name] = text;
        server.Publish(changed);
    }
};

// Covers the path taken with an empty resource folder: one package is fetched, unpacked and then
// used. The log texts are matched exactly, including their odd spelling, so rewording a message in
// the updater breaks this test.
TEST_F(HotUpdateTest, AFreshInstallationDownloadsUnpacksAndBootsOnTheBundles) {
    server.Publish(kContent);
    ASSERT_TRUE(RunPass());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(h.log().Contains("DownloadAllReources filePath:" + server.base() + "/AssetsResources/Win/Res.zip"));
    // RF() already ends in a slash, so this path holds two in a row. The updater logs it in that
    // form and the expectation has to match it.
    EXPECT_TRUE(h.log().Contains("解压：" + RF() + "/Res.zip"));
    EXPECT_TRUE(h.log().Contains("unzip Success"));
    EXPECT_TRUE(h.log().Contains("配置文件不存在,不需要覆盖删除"));
    EXPECT_EQ(server.CountRequests("/AssetsResources/Win/Res.zip"), 1);
    ExpectBundlesMatchServer(Names(kContent));
    // The manifest and the version file are not part of the sample content, so they are compared
    // separately.
    ExpectBundlesMatchServer({"Win", "versionfile"});
    EXPECT_TRUE(Contains(statuses, "解压完成，等待初始化..."));
    // The percentage reached depends on timing, so any text with the progress prefix and a closing
    // percent sign will do. Calling back() is fine because the prefix test has already ruled out
    // an empty string.
    EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(),
                            [](const std::string& s) { return s.rfind("更新中...", 0) == 0 && s.back() == '%'; }));
    // The game loads what arrived.
    auto bundle = engine::AssetBundle::LoadFromFile(RF() + "luabundle.ab");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LoadText("luabundle").value_or(""), "lua v1");
    EXPECT_FALSE(hot->m_root->activeSelf());
}

// When the local and the served version file agree, no update list is written and no bundle is
// requested, yet the pass still goes through its closing manifest step and reports completion.
TEST_F(InstalledTest, AnEqualVersionFileListsNothingAndEndsWithTheManifestStep) {
    ASSERT_TRUE(RunPass());
    EXPECT_FALSE(h.log().ContainsPrefix("需要更新文件："));
    EXPECT_FALSE(fs::exists(RF() + "updateFilelist.txt"));
    // The first marker without the second shows which way the pass went: it stopped short of the
    // stage that works through an update list.
    EXPECT_TRUE(h.log().Contains("----------------------------UpdateResource------------1------------------------"));
    EXPECT_FALSE(h.log().Contains("----------------------------UpdateResource------------2------------------------"));
    EXPECT_TRUE(h.log().Contains("配置文件不存在,不需要覆盖删除"));
    for (const std::string& name : Names(kContent))
        EXPECT_EQ(server.CountRequests("/AssetsResources/Win/" + name), 0) << name;
    EXPECT_EQ(statuses.back(), "更新完成，开始游戏 StartLoadData");
}

TEST_F(InstalledTest, OnlyTheChangedBundleIsDownloaded) {
    PublishWith("luabundle.ab", "lua v2");
    ASSERT_TRUE(RunPass());
    std::vector<std::string> bundleRequests;
    // The length test comes first because size() - 3 would wrap around on a shorter path. The
    // suffix filter drops the requests for the version file and the manifest, which have no .ab
    // ending.
    for (const std::string& path : server.Requests())
        if (path.size() > 3 && path.substr(path.size() - 3) == ".ab") bundleRequests.push_back(path);
    // Comparing the whole vector proves two things at once: no other bundle was requested, and
    // this one was requested a single time.
    EXPECT_EQ(bundleRequests, std::vector<std::string>{"/AssetsResources/Win/luabundle.ab"});
    ExpectBundlesMatchServer(Names(kContent));
    ExpectBundlesMatchServer({"Win"});
    // Lines are looked up one by one instead of comparing the files, since an updated entry may
    // stand at another place in the local file than in the served one.
    std::vector<std::string> local = VersionLines(ReadFile(RF() + "versionfile"));
    for (const std::string& line : VersionLines(ReadFile(server.platformFolder() / "versionfile")))
        EXPECT_TRUE(Contains(local, line)) << line;
    // Both working lists must be gone after a completed pass. One left behind would be read as the
    // trace of an interrupted run by the next start.
    EXPECT_FALSE(fs::exists(RF() + "updateFilelist.txt"));
    EXPECT_FALSE(fs::exists(RF() + "downloadFilelist.txt"));
    // And the next start finds nothing to do.
    server.ClearRequests();
    ASSERT_TRUE(RunPass());
    EXPECT_EQ(server.CountRequests("/AssetsResources/Win/luabundle.ab"), 0);
}

// Requests that need not wait for each other travel together: the version file goes out with
// the release index (it is read only once the index is verified), the manifest with the bundles
// (it is staged with them and moves at the switch). The server holds the first answer until the
// second is asked for; a client asking one after the other would wait the hold out.
struct Together {
    const char* held;
    const char* awaited;
};
void PrintTo(const Together& t, std::ostream* os) { *os << t.held << " with " << t.awaited; }
class TogetherTest : public InstalledTest, public ::testing::WithParamInterface<Together> {};

TEST_P(TogetherTest, IsAskedForBeforeTheOtherIsAnswered) {
    PublishWith("luabundle.ab", "lua v2");
    server.Hold(std::string("/AssetsResources/Win/") + GetParam().held,
                std::string("/AssetsResources/Win/") + GetParam().awaited);
    ASSERT_TRUE(RunPass());
    EXPECT_FALSE(server.holdWaitedOut());
    ExpectBundlesMatchServer(Names(kContent));
    ExpectBundlesMatchServer({"Win", "versionfile"});
}

INSTANTIATE_TEST_SUITE_P(Requests, TogetherTest,
                         ::testing::Values(Together{"release.json", "versionfile"}, Together{"luabundle.ab", "Win"}),
                         [](const auto& info) { return std::string(info.index == 0 ? "VersionFile" : "Manifest"); });

// The files a switch replaces are set aside and freed after it; what a quit left set aside is
// freed at the next start.
TEST_F(InstalledTest, ReplacedFilesAreFreedAfterTheSwitchAndALeftoverAtTheNextStart) {
    PublishWith("luabundle.ab", "lua v2");
    ASSERT_TRUE(RunPass());
    ExpectBundlesMatchServer({"luabundle.ab"});
    EXPECT_TRUE(RunUntil([&] { return !fs::exists(RF() + ".replaced"); }));
    WriteFile(RF() + ".replaced/luabundle.ab", "lua v1");
    content::ForgetInstalled();
    EXPECT_TRUE(content::Installed().trusted);
    EXPECT_TRUE(RunUntil([&] { return !fs::exists(RF() + ".replaced"); }));
}

// The bundles on disk are still right here, but without recorded digests the pass has nothing to
// compare and treats each served entry as new. The second pass shows that the version file was
// rebuilt well enough to stop further downloads.
TEST_F(InstalledTest, WithoutALocalVersionFileEveryBundleIsFetchedOnceAndRecorded) {
    fs::remove(RF() + "versionfile");
    ASSERT_TRUE(RunPass());
    EXPECT_TRUE(h.log().Contains("读取资源列表失败，localFilePath 不存在！"));
    for (const std::string& name : Names(kContent))
        EXPECT_EQ(server.CountRequests("/AssetsResources/Win/" + name), 1) << name;
    // Recorded in the order the downloads completed.
    std::vector<std::string> recorded = VersionLines(ReadFile(RF() + "versionfile"));
    std::vector<std::string> served = VersionLines(ReadFile(server.platformFolder() / "versionfile"));
    // Completion order can differ from the served order, so both lists are sorted and compared as
    // sets of lines.
    std::sort(recorded.begin(), recorded.end());
    std::sort(served.begin(), served.end());
    EXPECT_EQ(recorded, served);
    server.ClearRequests();
    ASSERT_TRUE(RunPass());
    for (const std::string& name : Names(kContent))
        EXPECT_EQ(server.CountRequests("/AssetsResources/Win/" + name), 0) << name;
}

// Progress counts the release's bytes, not the files: one large bundle among small ones moves
// the bar as much as it weighs, and under the percentage the bytes done of the total show.
TEST_F(InstalledTest, ProgressCountsTheReleasesBytesThenSaysDone) {
    std::map<std::string, std::string> changed;
    std::mt19937 random(7);
    for (const auto& [name, text] : kContent) changed[name] = text + " v2";
    std::string large(64 * 1024, ' ');
    for (char& c : large) c = static_cast<char>('a' + random() % 26);  // does not compress away
    changed["json/luahotfixconfig.ab"] = large;
    server.Publish(changed);
    content::ReleaseIndex index;
    std::string error;
    ASSERT_TRUE(content::ParseReleaseIndex(ReadFile(server.platformFolder() / "release.json"), index, error));
    std::uint64_t total = 0;
    for (const auto& [name, text] : changed) total += index.files[name].size;
    std::vector<std::string> expected;
    std::uint64_t done = 0;
    for (const auto& [name, text] : changed) {  // the version file's order, one at a time
        expected.push_back("更新中..." + std::to_string(done * 100 / total) + "%\n" + content::ByteSize(done) + " / " +
                           content::ByteSize(total));
        done += index.files[name].size;
    }
    expected.push_back("资源更新完成！");
    hot->m_downloadTransfers = 1;  // one completion per frame, so every percentage is seen
    ASSERT_TRUE(RunPass());
    std::vector<std::string> progress;
    for (const std::string& s : statuses)
        if (s.rfind("更新中...", 0) == 0 || s == "资源更新完成！") progress.push_back(s);
    EXPECT_EQ(progress, expected);
    EXPECT_NE(expected[2].substr(0, 17), "更新中...50%") << "the large bundle weighs more than a quarter";
    EXPECT_TRUE(h.log().Contains("下载文件个数：4"));
    ExpectBundlesMatchServer(Names(kContent));
}

// An interrupted run left the bundle staged and on its download list: it is skipped, not
// fetched again, and installed with the rest of the release. Listed but not staged (the
// staged copy lost), it is fetched.
TEST_F(InstalledTest, ABundleInTheDownloadListOfAnInterruptedRunIsSkipped) {
    for (bool staged : {true, false}) {
        SCOPED_TRACE(staged ? "staged" : "not staged");
        PublishWith("ui/quizbolt.ab", staged ? "ui v2" : "ui v3");
        std::string line;
        for (const std::string& l : VersionLines(ReadFile(server.platformFolder() / "versionfile")))
            if (l.rfind("ui/quizbolt.ab|", 0) == 0) line = l;
        ASSERT_FALSE(line.empty());
        WriteFile(RF() + "downloadFilelist.txt", line + "\n");
        const fs::path staging = fs::path(RF()) / ".staging";
        if (staged) {
            WriteFile(staging / "ui/quizbolt.ab", ReadFile(server.platformFolder() / "ui/quizbolt.ab"));
            WriteFile(staging / "release.json", ReadFile(server.platformFolder() / "release.json"));
        }
        server.ClearRequests();
        h.log().Clear();
        ASSERT_TRUE(RunPass());
        EXPECT_TRUE(h.log().Contains("CheckItemMD5InList false:" + line));
        EXPECT_TRUE(h.log().Contains("CheckIsDownload true:" + line));
        EXPECT_EQ(server.CountRequests("/AssetsResources/Win/ui/quizbolt.ab"), staged ? 0 : 1);
        EXPECT_FALSE(fs::exists(RF() + "downloadFilelist.txt"));
        EXPECT_FALSE(fs::exists(staging));
        ExpectBundlesMatchServer({"ui/quizbolt.ab", "Win", "release.json"});
    }
}

TEST_F(InstalledTest, ALeftoverUpdateListIsDeletedAndRebuilt) {
    PublishWith("json/gameresources.ab", "resources v2");
    // Neither entry belongs to the real update. Had the old list been kept or extended, junk.ab or
    // luabundle.ab would be requested and the count logged below would not be 1.
    WriteFile(RF() + "updateFilelist.txt", "luabundle.ab|stale\njunk.ab|0000\n");
    ASSERT_TRUE(RunPass());
    EXPECT_TRUE(h.log().Contains("Create file:" + RF() + "updateFilelist.txt"));
    EXPECT_TRUE(h.log().Contains("下载文件个数：1"));
    EXPECT_EQ(server.CountRequests("/AssetsResources/Win/junk.ab"), 0);
    EXPECT_EQ(server.CountRequests("/AssetsResources/Win/luabundle.ab"), 0);
    EXPECT_EQ(server.CountRequests("/AssetsResources/Win/json/gameresources.ab"), 1);
    EXPECT_FALSE(fs::exists(RF() + "updateFilelist.txt"));
}

// The version file still lists the new digest while the bundle itself is gone from the server. The
// pass must keep the old bundle and its old digest, because recording the new one would make the
// next start believe the update was done.
TEST_F(InstalledTest, AMissingBundleIsNotRecordedAndTheNextCheckFetchesIt) {
    PublishWith("luabundle.ab", "lua v2");
    fs::path served = server.platformFolder() / "luabundle.ab";
    // Kept so that the exact bytes can be put back later; their digest then matches the served
    // version file again.
    std::string kept = ReadFile(served);
    fs::remove(served);
    std::string before = ReadFile(RF() + "luabundle.ab");
    ASSERT_TRUE(RunPass());
    EXPECT_TRUE(h.log().ContainsPrefix("资源名不存在："));
    EXPECT_EQ(ReadFile(RF() + "luabundle.ab"), before);
    WriteFile(served, kept);
    // Computed after the file is back in place, so this is the entry that a successful download
    // would have recorded.
    const std::string served_line = "luabundle.ab|" + Md5OfFile(served);
    EXPECT_EQ(ReadFile(RF() + "versionfile").find(served_line), std::string::npos);
    // The recorded digest still describes the file that is really on disk. This agreement is what
    // lets the next start notice the difference.
    EXPECT_NE(ReadFile(RF() + "versionfile").find("luabundle.ab|" + Md5OfFile(RF() + "luabundle.ab")),
              std::string::npos);
    // The server has it again: the next start downloads it.
    server.ClearRequests();
    ASSERT_TRUE(RunPass());
    EXPECT_EQ(server.CountRequests("/AssetsResources/Win/luabundle.ab"), 1);
    ExpectBundlesMatchServer(Names(kContent));
}

// Changed on the way, a bundle differs from the release's digest; changed before signing, from
// the version file's. Either way nothing of the release is installed, and the next start
// against the sound server installs it whole.
TEST_F(InstalledTest, ABundleWithAnotherDigestIsNotSavedAndIsRetried) {
    for (bool signedWithIt : {false, true}) {
        SCOPED_TRACE(signedWithIt ? "signed with the change" : "changed on the way");
        PublishWith("luabundle.ab", signedWithIt ? "lua v3" : "lua v2");
        fs::path served = server.platformFolder() / "luabundle.ab";
        std::string good = ReadFile(served);
        WriteFile(served, "tampered bytes");
        if (signedWithIt) server.Sign();
        std::map<std::string, std::string> before;
        for (const char* own : {"luabundle.ab", "versionfile", "Win", "release.json"}) before[own] = ReadFile(RF() + own);
        h.log().Clear();
        ASSERT_TRUE(RunPass());
        EXPECT_TRUE(h.log().ContainsPrefix(signedWithIt ? "bundle luabundle.ab arrived with MD5 "
                                                        : "bundle luabundle.ab arrived with SHA-256 "));
        for (const auto& [own, bytes] : before) EXPECT_EQ(ReadFile(RF() + own), bytes) << own;
        if (signedWithIt) server.Publish([&] { auto c = kContent; c["luabundle.ab"] = "lua v3"; return c; }());
        else WriteFile(served, good);
        ASSERT_TRUE(RunPass());
        ExpectBundlesMatchServer(Names(kContent));
        ExpectBundlesMatchServer({"Win", "release.json"});
    }
}

TEST_F(InstalledTest, NamesFromTheServerThatLeaveTheFolderAreRefused) {
    const std::string md5 = Md5OfFile(server.platformFolder() / "luabundle.ab");
    std::string listed = ReadFile(server.platformFolder() / "versionfile");
    for (const char* name : {"../escape.ab", "/tmp/quizbolt-absolute.ab", "a/../../escape2.ab"})
        listed += std::string(name) + "|" + md5 + "\n";
    WriteFile(server.platformFolder() / "versionfile", listed);
    server.Sign();  // even a release signed with these lines
    ASSERT_TRUE(RunPass());
    for (const char* name : {"../escape.ab", "/tmp/quizbolt-absolute.ab", "a/../../escape2.ab"})
        EXPECT_TRUE(h.log().Contains(std::string("version-file line refused, it would be saved outside the "
                                                "resource folder: ") + name + "|" + md5))
            << name;
    EXPECT_FALSE(fs::exists(fs::path(RF()).parent_path().parent_path() / "escape.ab"));
    EXPECT_FALSE(fs::exists(fs::path(RF()).parent_path() / "escape2.ab"));
    EXPECT_FALSE(fs::exists("/tmp/quizbolt-absolute.ab"));
    for (const std::string& path : server.Requests()) EXPECT_EQ(path.find("escape"), std::string::npos) << path;
}

// Lines naming the resource folder's own files, or carrying no digest to check the download
// against (a captive portal's page), are refused: nothing is requested or written for them.
TEST_F(InstalledTest, VersionLinesWithoutADigestOrNamingTheFoldersOwnFilesAreRefused) {
    const std::string md5 = Md5OfFile(server.platformFolder() / "luabundle.ab");
    std::map<std::string, std::string> before;
    for (const char* own : {"Win", "versionfile", "downloadFilelist.txt"}) before[own] = ReadFile(RF() + own);
    std::string listed = ReadFile(server.platformFolder() / "versionfile");
    const std::vector<std::string> hostile = {
        "Win|" + md5, "newWin|" + md5, "versionfile|" + md5, "Res.zip|" + md5, "updateFilelist.txt|" + md5,
        "downloadFilelist.txt|" + md5, "luabundle.ab.part|" + md5, "release.json|" + md5, "release.json.sig|" + md5,
        ".staging/luabundle.ab|" + md5, "<html>", "<body>captive portal</body>", "x.ab|"};
    for (const std::string& line : hostile) listed += line + "\n";
    WriteFile(server.platformFolder() / "versionfile", listed);
    server.Sign();
    ASSERT_TRUE(RunPass());
    for (const std::string& line : hostile) {
        const bool noDigest = line.find('|') == std::string::npos || line.back() == '|';
        EXPECT_TRUE(h.log().Contains("version-file line refused, " +
                                     std::string(noDigest ? "it carries no digest"
                                                          : "it names one of the resource folder's own files") +
                                     ": " + line))
            << line;
    }
    EXPECT_FALSE(h.log().ContainsPrefix("需要更新文件："));
    for (const std::string& path : server.Requests()) EXPECT_EQ(path.find(".ab"), std::string::npos) << path;
    for (const auto& [own, text] : before) EXPECT_EQ(ReadFile(RF() + own), text) << own;
    EXPECT_FALSE(fs::exists(RF() + "<html>"));
}

// A server that ends its lines with CR LF serves the same version file.
TEST_F(InstalledTest, CrLfLinesReadAsLfLines) {
    std::string text = ReadFile(server.platformFolder() / "versionfile");
    std::string crlf;
    // Turns each line feed into CR LF and copies other characters as they are. A carriage return
    // left at the end of a digest would make it differ from the recorded one, and unchanged
    // bundles would be downloaded again.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteFile(server.platformFolder() / "versionfile", crlf);
    ASSERT_TRUE(RunPass());
    EXPECT_FALSE(h.log().ContainsPrefix("需要更新文件："));
    for (const std::string& name : Names(kContent))
        EXPECT_EQ(server.CountRequests("/AssetsResources/Win/" + name), 0) << name;
}

// Whatever the server sends as its manifest, only a manifest is installed; the next start
// against a sound server installs the real one.
TEST_F(InstalledTest, AServedManifestThatIsNoManifestIsNotInstalled) {
    const std::string installed = ReadFile(RF() + "Win");
    const fs::path served = server.platformFolder() / "Win";
    std::string escaping;
    {
        engine::AssetBundleManifest manifest;
        ASSERT_TRUE(manifest.Add("luabundle.ab", std::string(32, 'a'), {"../../outside.ab"}));
        auto zip = testing_support::MakeZip({{"AssetBundleManifest.json", manifest.ToJson()}});
        escaping.assign(zip.begin(), zip.end());
    }
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"html", "<html><body>Sign in to the network</body></html>"},
        {"text", "Win"},
        {"truncated", installed.substr(0, installed.size() / 2)},
        {"escaping dependency", escaping},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        PublishWith("luabundle.ab", "lua " + what);
        const std::string good = ReadFile(served);
        WriteFile(served, bytes);
        server.Sign();
        h.log().Clear();
        ASSERT_TRUE(RunPass());
        EXPECT_TRUE(h.log().ContainsPrefix("manifest not installed: "));
        EXPECT_EQ(ReadFile(RF() + "Win"), installed);
        EXPECT_FALSE(fs::exists(RF() + "Win.part"));
        WriteFile(served, good);
        server.Sign();
    }
    ASSERT_TRUE(RunPass());
    ExpectBundlesMatchServer(Names(kContent));
    ExpectBundlesMatchServer({"Win"});
}

// A disk that fills up while a release is staged: the update stops with the disk-full line and
// the installed release stays byte-equal.
TEST_F(HotUpdateTest, AFullDiskLeavesTheInstalledReleaseWhole) {
    const fs::path assets = fs::path(h.dataDir()) / "AssetsResources";
    fs::create_directories(assets);
    testing_support::SmallMount disk(assets, 24u << 20);  // the package's margin is 16 MiB
    if (!disk.ok()) GTEST_SKIP() << disk.error();
    server.Publish(kContent);
    ASSERT_TRUE(RunPass());
    const auto before = testing_support::FilesUnder(RF());
    auto changed = kContent;
    std::string large(32u << 20, ' ');
    std::mt19937 random(5);
    for (char& c : large) c = static_cast<char>(random());
    changed["luabundle.ab"] = large;
    server.Publish(changed);
    h.log().Clear();
    ASSERT_TRUE(RunPass());
    EXPECT_TRUE(h.log().Contains("the update is incomplete (1 of 1 bundles not fetched: the disk is full): "
                                 "the installed release stays, and what was verified is kept for the next start"));
    auto after = testing_support::FilesUnder(RF());
    for (const auto& [name, bytes] : before) {
        if (!name.starts_with(".staging/") && !name.starts_with("downloads.part/")) {
            EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name;
        }
    }
}

// A power cut at any point of an update (dropping what was not synced, or reordering names and
// data) leaves what the next start reads on the old release or the new one, whole.
TEST_F(InstalledTest, APowerCutAtAnyPointOfAnUpdateLeavesTheOldReleaseOrTheNewOne) {
    testing_support::TempDir old;
    fs::copy(server.platformFolder(), old.path(), fs::copy_options::recursive);
    std::map<std::string, std::string> changed;
    for (const auto& [name, text] : kContent) changed[name] = text + " v2";
    server.Publish(changed);
    const std::string data = h.dataDir();
    {
        testing_support::PowerCutFiles layer(data);
        ASSERT_TRUE(RunPass());
        layer.Stop();
        ExpectBundlesMatchServer(Names(kContent));
        std::vector<std::string> own = Names(kContent);
        for (const char* name : {"Win", "versionfile", "release.json", "release.json.sig"}) own.push_back(name);
        testing_support::TempDir scratch;
        auto refused = testing_support::RefusedCuts(layer, scratch.path(), [&](const fs::path& folder, bool finished) {
            // The next start, in the folder the cut left.
            engine::Application::SetPersistentDataPath(folder.string());
            content::ForgetInstalled();
            const content::InstalledRelease& installed = content::Installed();
            const bool isNew = installed.bytes == ReadFile(server.platformFolder() / "release.json");
            std::string why;
            if (!installed.trusted) why = "no trusted release";
            else if (finished && !isNew) why = "the old release after the update";
            for (const std::string& name : own) {
                if (!why.empty()) break;
                const fs::path source = (isNew ? server.platformFolder() : old.path()) / name;
                if (ReadFile(folder / "AssetsResources/Win" / name) != ReadFile(source))
                    why = name + " is not the " + (isNew ? "new" : "old") + " release's";
            }
            engine::Application::SetPersistentDataPath(data);
            content::ForgetInstalled();
            return why;
        });
        EXPECT_GT(layer.points(), 20u);
        EXPECT_TRUE(refused.empty()) << refused.size() << " cuts refused, the first: " << refused.front();
    }
}

// An installed manifest that does not parse counts as missing: the pass unpacks the package,
// which the first start kept and which still is the release's, so it is not fetched again.
TEST_F(InstalledTest, ADamagedInstalledManifestIsFetchedAgain) {
    WriteFile(RF() + "Win", "<html>not a manifest</html>");
    ASSERT_TRUE(RunPass());
    EXPECT_TRUE(h.log().ContainsPrefix("the installed manifest is unusable and is fetched again: "));
    EXPECT_TRUE(h.log().Contains("unzip Success"));
    EXPECT_EQ(server.CountRequests("/AssetsResources/Win/Res.zip"), 0);
    ExpectBundlesMatchServer({"Win"});
}

// An entry of the first-run package that does not match the package's own version file is
// not kept, and the next start downloads that bundle from the server.
TEST_F(HotUpdateTest, ADamagedEntryOfTheFirstRunPackageIsFetchedByTheNextStart) {
    server.Publish(kContent);
    const fs::path package = server.platformFolder() / "Res.zip";
    {
        int error = 0;
        zip_t* z = zip_open(package.c_str(), 0, &error);
        ASSERT_NE(z, nullptr);
        static const std::string damaged = "damaged in transit";
        zip_source_t* src = zip_source_buffer(z, damaged.data(), damaged.size(), 0);
        ASSERT_GE(zip_file_add(z, "luabundle.ab", src, ZIP_FL_OVERWRITE), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    server.Sign();  // a package damaged before it was signed
    ASSERT_TRUE(RunPass());
    EXPECT_TRUE(h.log().ContainsPrefix("unzip: luabundle.ab has the MD5 "));
    EXPECT_FALSE(fs::exists(RF() + "luabundle.ab"));
    server.ClearRequests();
    ASSERT_TRUE(RunPass());
    EXPECT_EQ(server.CountRequests("/AssetsResources/Win/luabundle.ab"), 1);
    ExpectBundlesMatchServer(Names(kContent));
    ExpectBundlesMatchServer({"Win"});
}

// The first-run package is streamed to its file: a package of 64 MiB never sits in memory.
// Files written through the real layer, each write a while late: a disk slower than the network.
class SlowDisk final : public engine::DurableFiles {
public:
    int Open(const std::string& path, Mode mode, int* handle) override { return posix_.Open(path, mode, handle); }
    int Write(int handle, const void* data, std::size_t size) override {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        return posix_.Write(handle, data, size);
    }
    int SyncFile(int handle) override { return posix_.SyncFile(handle); }
    int SyncPath(const std::string& path) override { return posix_.SyncPath(path); }
    int Close(int handle) override { return posix_.Close(handle); }
    int SyncFolder(const std::string& folder) override { return posix_.SyncFolder(folder); }
    int Rename(const std::string& from, const std::string& to) override { return posix_.Rename(from, to); }
    int Remove(const std::string& path) override { return posix_.Remove(path); }
    int MakeFolder(const std::string& path) override { return posix_.MakeFolder(path); }

private:
    engine::DurableFiles& posix_ = engine::DurableFiles::Posix();
};

class LargePackageTest : public HotUpdateTest, public ::testing::WithParamInterface<bool> {};

// Also when the disk cannot keep up: the transfer is held while the writer catches up.
INSTANTIATE_TEST_SUITE_P(Disks, LargePackageTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "slower_than_the_network" : "as_it_is"; });

TEST_P(LargePackageTest, ALargeFirstRunPackageIsNotHeldInMemory) {
    SlowDisk slow;
    std::optional<engine::ScopedDurableFiles> layer;
    if (GetParam()) layer.emplace(slow);
    constexpr std::size_t kSize = 64u << 20;
    testing_support::HttpServer big;
    big.routes().Get("/AssetsResources/Win/Res.zip", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(kSize, "application/zip", [](size_t offset, size_t length, httplib::DataSink& sink) {
            static const std::string block(1 << 16, 'z');
            sink.write(block.data(), std::min(length, std::min(block.size(), kSize - offset)));
            return true;
        });
    });
    // The release lists the package as the server sends it (digested in pieces: the test must
    // not raise the peak itself).
    helpers::DigestStream sha(helpers::DigestKind::SHA256);
    const std::string block(1 << 16, 'z');
    for (std::size_t done = 0; done < kSize; done += block.size()) sha.Add(block.data(), block.size());
    content::ReleaseIndex release;
    release.release = 1;
    release.platform = "Win";
    release.files["Res.zip"] = {kSize, sha.Hex()};
    const std::string index = content::ReleaseIndexJson(release);
    const std::string signature = content::SignRelease(index, testing_support::DevSecretKey());
    big.routes().Get("/AssetsResources/Win/release.json", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(index, "application/json");
    });
    big.routes().Get("/AssetsResources/Win/release.json.sig", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(signature, "text/plain");
    });
    ASSERT_TRUE(big.Start());
    engine::LaunchOptions::Current().remoteBase = big.Url("");
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    ASSERT_TRUE(RunPass());
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(fs::file_size(RF() + "/Res.zip"), kSize);
    EXPECT_TRUE(h.log().ContainsPrefix("[ZipUtility.UnzipFile]: "));  // not a zip: nothing unpacked
    // AddressSanitizer keeps freed memory resident a while (its quarantine), so what it shows
    // grows with every allocation made; a package held whole in memory fails either bound.
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kPeakKiB = 48 * 1024;
#else
    constexpr long kPeakKiB = 16 * 1024;
#endif
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, kPeakKiB) << "peak resident KiB grew by this much";
}

// Without the release index nothing can be checked, so nothing else is asked for.
TEST_F(HotUpdateTest, WithTheServerDownAFreshInstallationStartsOnWhatItHas) {
    testing_support::DeadPort dead;
    engine::LaunchOptions::Current().remoteBase = dead.Url("");
    ASSERT_TRUE(RunPass());
    EXPECT_TRUE(h.log().ContainsPrefix("the release index cannot be fetched ("));
    EXPECT_TRUE(h.log().Contains("配置文件不存在,不需要覆盖删除"));
    EXPECT_FALSE(fs::exists(RF() + "Win"));
    EXPECT_EQ(finished, 1);
}

TEST_F(InstalledTest, WithTheServerDownAnInstalledGameStartsOnWhatItHas) {
    std::string versionfile = ReadFile(RF() + "versionfile");
    testing_support::DeadPort dead;
    engine::LaunchOptions::Current().remoteBase = dead.Url("");
    ASSERT_TRUE(RunPass());
    EXPECT_TRUE(h.log().ContainsPrefix("the release index cannot be fetched ("));
    EXPECT_EQ(ReadFile(RF() + "versionfile"), versionfile);
    ExpectBundlesMatchServer(Names(kContent));
    EXPECT_EQ(finished, 2);
}

TEST_F(InstalledTest, AWaitingReplacementManifestIsInstalledAndTheCallbackComesLater) {
    std::string replacement = ReadFile(server.platformFolder() / "Win");
    PublishWith("extra.ab", "extra");
    // The new content's manifest waits as the replacement; the server keeps the old one.
    std::string newer = ReadFile(server.platformFolder() / "Win");
    WriteFile(server.platformFolder() / "Win", replacement);
    WriteFile(RF() + "newWin", newer);
    // Started directly because the test needs to stop between the completion text and the
    // callback, and to read the engine clock there.
    hot->CheckUpdateClick([this] { ++finished; });
    ASSERT_TRUE(RunUntil([&] { return h.log().Contains("更新完成，开始游戏 StartLoadData"); }));
    double started = h.world().time().time;
    ASSERT_TRUE(RunUntil([&] { return finished == 2; }));
    // The callback follows the completion text by 1.5 seconds of engine time. Both moments are
    // noticed only between frames, hence the tolerance of two frames.
    EXPECT_NEAR(h.world().time().time - started, 1.5, 2 * h.frameTime());
    // The server offers the older manifest, so this content can only have come from the waiting
    // local file, which is used up in the process.
    EXPECT_EQ(ReadFile(RF() + "Win"), newer);
    EXPECT_FALSE(fs::exists(RF() + "newWin"));
}

// A replacement that cannot be read is not moved over the main manifest. It also stays on disk,
// unlike one that was installed.
TEST_F(InstalledTest, AnUnreadableReplacementManifestLeavesTheMainOne) {
    std::string main = ReadFile(RF() + "Win");
    WriteFile(RF() + "newWin", "not a manifest bundle");
    ASSERT_TRUE(RunPass());
    EXPECT_TRUE(h.log().Contains("获取AssetBundleManifest出错！或者不需要更新"));
    EXPECT_EQ(ReadFile(RF() + "Win"), main);
    EXPECT_TRUE(fs::exists(RF() + "newWin"));
}

// A first-run package that cannot be written leaves nothing to unpack: the older package left
// in its place by an earlier first start is not unpacked as if it were the new one.
TEST_F(HotUpdateTest, AFirstRunPackageThatCannotBeSavedUnpacksNoOlderCopy) {
    server.Publish(kContent);
    ASSERT_TRUE(testing_support::WriteZip(RF() + "/Res.zip", {{"stale.txt", "old"}}));
    // Writing a file below this path makes Res.zip.part a folder, so it cannot be opened as the
    // temporary file.
    WriteFile(RF() + "/Res.zip.part/blocked", "");  // the save's temporary file cannot be made
    ASSERT_TRUE(RunPass());
    EXPECT_EQ(finished, 1);
    // The message names the package path itself: by the time of unpacking the older package is no
    // longer found there.
    EXPECT_TRUE(h.log().Contains("文件不存在：" + RF() + "/Res.zip"));
    EXPECT_FALSE(fs::exists(RF() + "stale.txt"));
}

TEST_F(HotUpdateTest, UnZipAllFilesShowsItsProgressAndSaysWhenTheArchiveIsMissing) {
    ASSERT_TRUE(MakeHotUpdate());
    bool done = false;
    // The routine uses its captures through the lambda object, so run has to outlive it; waiting
    // for done below ensures that. The path is taken by value and lives in the routine's own
    // frame.
    auto run = [&](std::string path) -> engine::Routine {
        co_await hot->UnZipAllFiles(path, RF());
        done = true;
    };
    hot->StartCoroutine(run(RF() + "/Res.zip"));
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_TRUE(h.log().Contains("文件不存在：" + RF() + "/Res.zip"));
    // The closing line is logged for a missing archive too, so it marks the end of the routine and
    // is no proof that files were unpacked.
    EXPECT_TRUE(h.log().Contains("unzip Success"));
}

TEST_F(InstalledTest, AViewDestroyedInTheMiddleOfADownloadEndsQuietly) {
    PublishWith("luabundle.ab", "lua v2");
    hot->CheckUpdateClick([this] { ++finished; });
    // Waiting for this line puts the destruction after the download has begun and before the pass
    // has ended.
    ASSERT_TRUE(RunUntil([&] { return h.log().ContainsPrefix("Download file:luabundle.ab"); }));
    engine::GameObject::Destroy(hot->gameObject());
    // The view is gone after Destroy, so the pointer is cleared to keep later code from using it.
    hot = nullptr;
    // Gives any routine or transfer that survived the view 30 frames to call back or write its
    // file before the checks.
    h.Step(30);
    EXPECT_EQ(finished, 1);  // the install's pass only
    EXPECT_FALSE(fs::exists(RF() + "luabundle.ab.part"));
}

TEST_F(HotUpdateTest, ThePackagedManifestIsCopiedOnlyWhenTheDeviceHasNone) {
    testing_support::TempDir packaged;
    // This text is no valid manifest, yet it is expected to arrive unchanged: the copy step does
    // not look at the content.
    WriteFile(packaged / "Win", "packaged manifest");
    engine::Application::SetStreamingAssetsPath(packaged.str());
    ASSERT_TRUE(MakeHotUpdate());
    int called = 0;
    auto run = [&]() -> engine::Routine {
        co_await hot->CopyStreamingAssetVideoAndLoad([&] { ++called; });
    };
    const std::string target = RF() + "Win";
    // The same routine runs twice. In the first round the target is missing and gets copied; in
    // the second it exists and is left alone. The callback has to come in both.
    for (const char* line : {"CopyStreamingAssetVideoAndLoad File.Exists(write_path) == false : ",
                             "CopyStreamingAssetVideoAndLoad File.Exists(write_path) == true : "}) {
        int before = called;
        hot->StartCoroutine(run());
        ASSERT_TRUE(RunUntil([&] { return called > before; }));
        EXPECT_TRUE(h.log().Contains(line + target)) << line;
        EXPECT_EQ(ReadFile(target), "packaged manifest");
    }
    EXPECT_TRUE(h.log().Contains("CopyStreamingAssetVideoAndLoad load sucess " + target));
}

}  // namespace
}  // namespace hot_update_testing

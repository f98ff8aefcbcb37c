// The real game against nginx serving signed releases: a release that is not the trusted key's
// whole, unchanged and not older than the installed one is refused and leaves the installed
// content byte-equal; a bundle damaged in the data folder is refused when it is read and
// healed by the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "content/release_index.h"
#include "e2e/game_process.h"
#include "helpers/digest.h"
#include "support/harness.h"
#include "support/nginx_server.h"
#include "support/signed_release.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Every file below folder, by its name there.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    // The key is the path relative to the folder with forward slashes and the value is the file's
    // bytes. Two equal maps therefore mean the same files with the same content; empty directories
    // do not show.
    std::map<std::string, std::string> files;
    for (auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).generic_string()] = ReadFile(entry.path());
    return files;
}

std::string Md5(const std::string& bytes) {
    return helpers::HexDigest(helpers::DigestKind::MD5, bytes.data(), bytes.size());
}

// Release 2 of the shipped content, installed from nginx into a fresh data folder.
class ReleaseTrust : public ::testing::Test {
public:
    // Leaves release 2 installed and nginx still serving it, so that each test starts from a known
    // good state and changes one side. Helpers that assert only return from themselves, hence
    // ASSERT_NO_FATAL_FAILURE around the packing.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(e2e::PackShippedContent(served.string(), {}, 2));
        ASSERT_TRUE(nginx.running());
        e2e::GameProcess g(data, "complete", Update());
        ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu")) << g.log();
        ASSERT_EQ(g.Quit(), 0);
        ASSERT_EQ(Tree(RF())["release.json"], ReadFile(Platform() / "release.json"));
    }
    // Arguments that make a start look for a release on nginx. A game started without them uses
    // only what is already in the data folder or built in.
    std::vector<std::string> Update() { return {"--hot-update", "--remote-base", nginx.Url("")}; }
    fs::path Platform() const { return served / "AssetsResources/Win"; }
    fs::path RF() const { return fs::path(data) / "AssetsResources/Win"; }

    // The order of these members matters: served and data are built from root, and nginx from
    // served. Destruction runs the other way, so nginx goes before the folder it serves.
    testing_support::TempDir root;
    fs::path served = root / "served";
    std::string data = (root / "data").string();
    testing_support::NginxServer nginx{served};
};

// A way to spoil the served release, applied after release 2 is installed, with the log line the
// next start must write.
struct Refused {
    const char* name;
    std::function<void(ReleaseTrust& t)> serve;  // changes what nginx serves
    const char* line;                             // the start in the refusal line
};

// The list is built on the first call, so it is ready when the suite below is registered, whatever
// the order of static initialisation.
const std::vector<Refused>& RefusedCases() {
    static const std::vector<Refused> cases = {
        {"bundle changed with its version line",
         [](ReleaseTrust& t) {
             // One bit of the middle byte is flipped, then the bundle's 32 digit MD5 in the
             // version file is replaced by the new one. Bundle and version file agree again, which
             // leaves the signed index as the only thing that can expose the change.
             const fs::path bundle = t.Platform() / "luabundle.ab";
             const std::string old = ReadFile(bundle);
             std::string changed = old;
             changed[changed.size() / 2] ^= 0x20;
             WriteFile(bundle, changed);
             std::string versions = ReadFile(t.Platform() / "versionfile");
             versions.replace(versions.find(Md5(old)), 32, Md5(changed));
             WriteFile(t.Platform() / "versionfile", versions);
         },
         "release refused, its version file is not the one its index lists"},
        {"bad signature",
         [](ReleaseTrust& t) {
             std::string sig = ReadFile(t.Platform() / "release.json.sig");
             // A '0' becomes '1' and anything else becomes '0', so the character changes in every
             // case and is still a hex digit.
             sig[10] = sig[10] == '0' ? '1' : '0';
             WriteFile(t.Platform() / "release.json.sig", sig);
         },
         "release refused, the release index's signature is not the trusted key's"},
        {"index changed under its signature",
         [](ReleaseTrust& t) {
             std::string index = ReadFile(t.Platform() / "release.json");
             // The replaced text is 11 characters long, quotes included. Number 9 is above the
             // installed 2, so the refusal can come only from the signature, which still belongs
             // to the old bytes.
             index.replace(index.find("\"release\":2"), 11, "\"release\":9");
             WriteFile(t.Platform() / "release.json", index);
         },
         "release refused, the release index's signature is not the trusted key's"},
        {"signed by another key",
         [](ReleaseTrust& t) {
             // Release 3 would be a valid update by its number; signing the folder again with a
             // fresh key leaves the key as the only reason to refuse it.
             e2e::PackShippedContent(t.served.string(), {}, 3);
             testing_support::SignFolder(t.Platform(), 3, content::NewReleaseKeyPair().secretHex);
         },
         "release refused, the release index's signature is not the trusted key's"},
        {"older release", [](ReleaseTrust& t) { e2e::PackShippedContent(t.served.string(), {}, 1); },
         "release refused, its number 1 is lower than the installed 2"},
    };
    return cases;
}

// Takes the installed release 2 from ReleaseTrust and adds the parameter, so the plain TEST_F
// tests can share the same fixture without one.
class RefusedRelease : public ReleaseTrust, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedRelease, LeavesTheInstalledContentByteEqual) {
    // Taken before the server's content changes and compared after the game has quit, so any file
    // added, removed or rewritten by the refused update shows.
    const auto before = Tree(RF());
    ASSERT_NO_FATAL_FAILURE(GetParam().serve(*this));
    e2e::GameProcess g(data, "complete", Update());
    ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu")) << g.log();
    EXPECT_EQ(g.Quit(), 0);
    EXPECT_NE(g.log().find(std::string("[error] ") + GetParam().line), std::string::npos) << g.log();
    // Compared inside EXPECT_TRUE, so a failure does not print whole bundles.
    EXPECT_TRUE(Tree(RF()) == before);
    EXPECT_EQ(g.LogCount("LoadUIPackageByPath Start true"), 1) << "the installed release still serves";
}

INSTANTIATE_TEST_SUITE_P(Servers, RefusedRelease, ::testing::ValuesIn(RefusedCases()), [](const auto& info) {
    // GoogleTest takes only letters, digits and underscores here, so "bad signature" becomes
    // "bad_signature". The cast is needed because isalnum is undefined for negative char values.
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// A newer release is installed whole, the bundles it did not change untouched.
TEST_F(ReleaseTrust, ANewerReleaseIsInstalled) {
    const auto before = Tree(RF());
    ASSERT_NO_FATAL_FAILURE(e2e::PackShippedContent(served.string(), {}, 3));
    e2e::GameProcess g(data, "complete", Update());
    ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu")) << g.log();
    EXPECT_EQ(g.Quit(), 0);
    auto after = Tree(RF());
    EXPECT_EQ(after["release.json"], ReadFile(Platform() / "release.json"));
    // The same content was packed under a new number, so this bundle must match the copy from
    // before the update.
    EXPECT_EQ(after["ui/quizbolt.ab"], before.at("ui/quizbolt.ab"));
    EXPECT_FALSE(fs::exists(RF() / ".staging"));
}

// Like Refused, but the change is made in the installed folder, not in what nginx serves.
struct Damage {
    const char* name;
    std::function<void(const fs::path& rf)> damage;
    const char* line;
};

// What the data folder holds can only narrow what is trusted: a damaged bundle, or an index
// replaced by one of another key, is refused when read, the built-in package serves, and the
// next start against the server heals the folder.
TEST_F(ReleaseTrust, DamageInTheDataFolderIsRefusedAtOpenAndHealedByTheNextStart) {
    // The cases share one data folder, so the second relies on the first having been healed.
    const Damage cases[] = {
        {"bundle damaged in place",
         [](const fs::path& rf) {
             std::string bytes = ReadFile(rf / "ui/quizbolt.ab");
             bytes[bytes.size() / 2] ^= 0x01;
             WriteFile(rf / "ui/quizbolt.ab", bytes);
         },
         "[error] bundle ui/quizbolt.ab refused: it is damaged"},
        {"index of another key",
         [](const fs::path& rf) {
             std::string bytes = ReadFile(rf / "ui/quizbolt.ab");
             bytes[bytes.size() / 2] ^= 0x01;
             WriteFile(rf / "ui/quizbolt.ab", bytes);
             // Signed as release 5, above the server's 2. An index that is not trusted must not
             // hold the server's release back by its number, and the healing start below checks
             // that.
             testing_support::SignFolder(rf, 5, content::NewReleaseKeyPair().secretHex);
         },
         "[error] the installed release index is not trusted"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage(RF());
        {
            // Started without the update arguments, so nothing can be repaired before the bundle
            // is read. "Start false" in the log marks the installed package as not loaded.
            e2e::GameProcess offline(data, "complete");
            ASSERT_TRUE(e2e::WaitForPage(offline, "MainMenu")) << offline.log();
            EXPECT_EQ(offline.Quit(), 0);
            EXPECT_NE(offline.log().find(c.line), std::string::npos) << offline.log();
            EXPECT_EQ(offline.LogCount("LoadUIPackageByPath Start false"), 1);
        }
        {
            e2e::GameProcess heal(data, "complete", Update());
            ASSERT_TRUE(e2e::WaitForPage(heal, "MainMenu")) << heal.log();
            EXPECT_EQ(heal.Quit(), 0);
        }
        for (const char* name : {"ui/quizbolt.ab", "release.json", "versionfile", "Win"})
            EXPECT_EQ(ReadFile(RF() / name), ReadFile(Platform() / name)) << name;
        // Again without the server: the healed folder has to serve by itself, which "Start true"
        // shows.
        e2e::GameProcess again(data, "complete");
        ASSERT_TRUE(e2e::WaitForPage(again, "MainMenu")) << again.log();
        EXPECT_EQ(again.LogCount("LoadUIPackageByPath Start true"), 1) << again.log();
        EXPECT_EQ(again.Quit(), 0);
    }
}

}  // namespace

namespace {

// A 20 MB bundle cut off half way by a kill goes on at the next start from where it stopped:
// nginx's log shows the second answer as a range of about the other half.
TEST(ResumedDownload, AKilledDownloadGoesOnFromWhereItStopped) {
    testing_support::TempDir root;
    const fs::path served = root / "served", platform = served / "AssetsResources/Win";
    const std::string data = (root / "data").string();
    const fs::path rf = fs::path(data) / "AssetsResources/Win";
    ASSERT_NO_FATAL_FAILURE(e2e::PackShippedContent(served.string(), {}, 1));
    // nginx sends at most 4 MB a second for each request, so the 20 MB bundle takes about five
    // seconds and there is time to kill the game in the middle.
    testing_support::NginxServer nginx(served, "limit_rate 4m;");
    ASSERT_TRUE(nginx.running());
    const std::vector<std::string> update = {"--hot-update", "--remote-base", nginx.Url("")};
    {
        // Installs release 1 at first, so that the large release 2 arrives as an update.
        e2e::GameProcess g(data, "complete", update);
        ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu")) << g.log();
        ASSERT_EQ(g.Quit(), 0);
    }
    const fs::path source = root / "large";
    fs::copy(testing_support::SourceResources(), source, fs::copy_options::recursive);
    std::string padding(20u << 20, ' ');
    // The fixed seed gives the same bytes on each run. Padding that compressed well would shrink
    // the bundle and end the download too soon.
    std::mt19937 random(3);
    for (char& c : padding) c = static_cast<char>(random());  // does not compress
    WriteFile(source / "Lua/padding.txt", padding);
    ASSERT_NO_FATAL_FAILURE(e2e::PackShippedContent(served.string(), source.string(), 2));
    const auto size = fs::file_size(platform / "luabundle.ab");
    const fs::path part = rf / "downloads.part/luabundle.ab.part";
    {
        e2e::GameProcess g(data, "complete", update);
        std::error_code ec;
        // Polls every five frames until half the bundle is on disk. While the part file does not
        // exist, file_size returns the largest value and sets ec, so without the check of ec the
        // loop would stop at once.
        for (int frames = 0; frames < 20000 && !(fs::file_size(part, ec) >= size / 2 && !ec); frames += 5)
            ASSERT_TRUE(g.Frames(5)) << g.log();
        g.Kill();
    }
    // Measured after the kill and before the next start, which goes on writing to the same file. A
    // part as large as the bundle would leave nothing to resume.
    const std::uintmax_t kept = fs::file_size(part);
    ASSERT_LT(kept, size);
    {
        e2e::GameProcess g(data, "complete", update);
        ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu", 20000)) << g.log();
        EXPECT_EQ(g.Quit(), 0);
        EXPECT_NE(g.log().find("download of luabundle.ab resumed at byte " + std::to_string(kept)), std::string::npos)
            << g.log();
    }
    EXPECT_TRUE(ReadFile(rf / "luabundle.ab") == ReadFile(platform / "luabundle.ab"));
    // The last answer for the bundle: a range of what the kill left to fetch.
    std::string last;
    // A log line holds the path, the status and the bytes sent. The space after the name keeps
    // longer names out, and the last match wins because the log is in order of time.
    std::istringstream log(nginx.AccessLog());
    for (std::string line; std::getline(log, line);)
        if (line.starts_with("/AssetsResources/Win/luabundle.ab ")) last = line;
    std::istringstream fields(last);
    std::string uri;
    int status = 0;
    std::uintmax_t sent = 0;
    fields >> uri >> status >> sent;
    // Status 206 is a partial answer. Had 11 MB of 20 been kept, 9 MB would be sent, under the
    // limit of 12; a download begun afresh would fail all three checks.
    EXPECT_EQ(status, 206) << nginx.AccessLog();
    EXPECT_EQ(sent, size - kept);
    EXPECT_LT(sent, size * 6 / 10);
}

}  // namespace

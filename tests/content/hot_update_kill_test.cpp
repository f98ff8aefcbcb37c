// An update or a first start killed (SIGKILL) at a random moment, then a normal start: every
// bundle must end up equal to the server's. The killed run is this test binary again, running only the child case.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "content/release_store.h"
#include "engine/application.h"
#include "engine/launch_options.h"
#include "hot_update_fixture.h"

extern char** environ;

namespace hot_update_testing {
namespace {

using testing_support::ReadFile;

constexpr const char* kDataEnv = "QUIZBOLT_KILL_TRIAL_DATA";
constexpr const char* kBaseEnv = "QUIZBOLT_KILL_TRIAL_BASE";

// The killed side: one pass against the parent's server in the parent's data folder.
TEST(HotUpdateKillChild, RunsOnePassForTheKillTrial) {
    const char* data = std::getenv(kDataEnv);
    const char* base = std::getenv(kBaseEnv);
    if (!data || !base) GTEST_SKIP() << "runs only as the child of the kill trial";
    testing_support::Harness h;
    engine::Application::SetPersistentDataPath(data);
    engine::LaunchOptions::Current().remoteBase = base;
    content::HotUpdate* hot = MakeHotUpdateView();
    ASSERT_NE(hot, nullptr);
    EXPECT_TRUE(RunOnePass(h, *hot));
}

std::map<std::string, std::string> Content(int version) {
    std::map<std::string, std::string> bundles;
    std::mt19937 random(static_cast<unsigned>(version));
    for (int i = 0; i < 80; ++i) {
        std::string text(48 * 1024, ' ');
        for (char& c : text) c = static_cast<char>('a' + random() % 26);
        bundles["b/bundle" + std::to_string(i) + ".ab"] = text;
    }
    return bundles;
}

class HotUpdateKillTest : public HotUpdateTest {
protected:
    pid_t StartChild() {
        std::string self = fs::read_symlink("/proc/self/exe").string();
        std::vector<std::string> env = {std::string(kDataEnv) + "=" + h.dataDir(),
                                        std::string(kBaseEnv) + "=" + server.base()};
        std::vector<char*> envp;
        for (char** e = environ; *e; ++e) envp.push_back(*e);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=HotUpdateKillChild.*";
        char* argv[] = {self.data(), filter.data(), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
        return pid;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [name, text] : Content(0)) out.push_back(name);
        return out;
    }
};

TEST_F(HotUpdateKillTest, AKilledUpdateFollowedByANormalStartEndsWithTheServersBundles) {
    server.Publish(Content(1));
    ASSERT_TRUE(RunPass());
    server.Publish(Content(2));
    // How long a whole child update takes here bounds the random moments.
    auto started = std::chrono::steady_clock::now();
    pid_t first = StartChild();
    ASSERT_GT(first, 0);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    ExpectBundlesMatchServer(names());

    std::random_device seed;
    std::mt19937 random(seed());
    for (int trial = 3; trial <= 14; ++trial) {
        testing_support::TempDir previous;
        fs::copy(server.platformFolder(), previous.path(), fs::copy_options::recursive);
        server.Publish(Content(trial));
        // Every other trial kills a first start, in the middle of the package download or unpacking.
        if (trial % 2 == 1) fs::remove_all(RF());
        // Trial runs start faster than the measured one (warm caches): aim inside its first part.
        auto delay = std::chrono::microseconds(random() % (whole.count() * 3 / 5 + 1));
        SCOPED_TRACE("trial " + std::to_string(trial) + ", killed after " + std::to_string(delay.count()) + " us");
        pid_t child = StartChild();
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(delay);
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // What the next start reads: the old release or the new one, never a mix (a first start
        // killed before its index was in place has no release, and nothing downloaded is read).
        content::ForgetInstalled();
        const content::InstalledRelease& installed = content::Installed();
        const bool isNew = installed.bytes == ReadFile(server.platformFolder() / "release.json");
        const fs::path source = isNew ? server.platformFolder() : previous.path();
        if (installed.trusted) {
            for (const std::string& name : names()) EXPECT_EQ(ReadFile(fs::path(RF()) / name), ReadFile(source / name)) << name;
            for (const char* own : {"Win", "versionfile"}) EXPECT_EQ(ReadFile(fs::path(RF()) / own), ReadFile(source / own)) << own;
        } else {
            EXPECT_EQ(trial % 2, 1) << "an installed game always keeps a release";
        }
        // Nothing the killed start verified is fetched again.
        std::vector<std::string> verified;
        if (fs::exists(fs::path(RF()) / ".staging"))
            for (auto& e : fs::recursive_directory_iterator(fs::path(RF()) / ".staging"))
                if (e.is_regular_file() && e.path().extension() == ".ab")
                    verified.push_back(fs::relative(e.path(), fs::path(RF()) / ".staging").generic_string());
        const bool packageKept = !installed.trusted && fs::exists(RF() + "/Res.zip") &&
                                 ReadFile(RF() + "/Res.zip") == ReadFile(server.platformFolder() / "Res.zip");
        server.ClearRequests();
        content::ForgetInstalled();
        ASSERT_TRUE(RunPass());
        for (const std::string& name : verified) EXPECT_EQ(server.CountRequests("/AssetsResources/Win/" + name), 0) << name;
        if (packageKept) {
            EXPECT_EQ(server.CountRequests("/AssetsResources/Win/Res.zip"), 0);
        }
        ExpectBundlesMatchServer(names());
        ExpectBundlesMatchServer({"Win"});
    }
}

}  // namespace
}  // namespace hot_update_testing

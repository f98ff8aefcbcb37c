// The hot update of the real game against content built by quizbolt-pack: the first start
// downloads and unpacks it and runs the hotfix scripts before the pools; the next start takes
// the UI package from the downloaded bundle.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "e2e/game_process.h"
#include "support/child_process.h"
#include "support/harness.h"
#include "support/http_server.h"

namespace {

namespace fs = std::filesystem;


TEST(HotUpdate, FirstStartDownloadsTheContentAndTheNextUsesItsUiBundle) {
    testing_support::TempDir root;
    fs::path served = root / "served";
    ASSERT_NO_FATAL_FAILURE(e2e::PackShippedContent(served.string()));
    std::string data = (root / "data").string();
    std::vector<std::string> update = {"--hot-update", "--remote-base", "file://" + served.string()};
    {
        e2e::GameProcess g(data, "complete", update);
        ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu")) << g.log();
        EXPECT_EQ(g.LogCount("LoadUIPackageByPath Start false"), 1);
        EXPECT_EQ(g.LogCount("HotUpdate.CheckUpdateClick"), 1);
        EXPECT_EQ(g.LogCount("no HotUpdate"), 0);
        std::string log = g.log();
        size_t hotfix = log.find("hotfix_countdown: judgement 3s, keypad 5s"), pools = log.find("[info] LoadLocalData\n");
        EXPECT_NE(log.find("[info] LuaHotfixMgr Init"), std::string::npos);
        EXPECT_LT(log.find("[info] LuaHotfixMgr Init"), pools);
        EXPECT_NE(hotfix, std::string::npos);
        EXPECT_TRUE(fs::exists(fs::path(data) / "AssetsResources/Win/ui/quizbolt.ab"));
        // the game plays on the updated content
        ASSERT_TRUE(g.Click("MainMenu.btn_start1"));
        ASSERT_TRUE(g.Frames(2));
        ASSERT_TRUE(e2e::Judge(g, true));
        EXPECT_EQ(g.Text("GamePlay.score.score_num"), "1");
        EXPECT_EQ(g.Quit(), 0);
    }
    e2e::GameProcess again(data, "complete", update);
    ASSERT_TRUE(e2e::WaitForPage(again, "MainMenu")) << again.log();
    EXPECT_EQ(again.LogCount("LoadUIPackageByPath Start true"), 1);
    EXPECT_EQ(again.LogCount("MainMenu Show"), 1);
    EXPECT_EQ(again.Quit(), 0);
}

// Folders given relative to the working folder hold through the hot update and the next start,
// which reads the downloaded bundles back as files.
TEST(HotUpdate, RelativeDataAndResourcesFoldersAreResolvedAtStart) {
    testing_support::TempDir root;
    fs::path served = root / "served";
    ASSERT_NO_FATAL_FAILURE(e2e::PackShippedContent(served.string()));
    std::vector<std::string> args = {"--hot-update", "--remote-base", "file://" + served.string(), "--resources",
                                     fs::relative(testing_support::SourceResources(), root.path()).string()};
    fs::path cwd = fs::current_path();
    fs::current_path(root.path());  // the games start in the temporary folder
    auto start = [&] { return std::make_unique<e2e::GameProcess>("mydata", "complete", args); };
    auto first = start();
    auto again = std::unique_ptr<e2e::GameProcess>();
    ASSERT_TRUE(e2e::WaitForPage(*first, "MainMenu")) << first->log();
    EXPECT_TRUE(fs::exists(root / "mydata/AssetsResources/Win/ui/quizbolt.ab"));
    EXPECT_EQ(first->Quit(), 0);
    again = start();
    fs::current_path(cwd);
    ASSERT_TRUE(e2e::WaitForPage(*again, "MainMenu")) << again->log();
    EXPECT_EQ(again->LogCount("LoadUIPackageByPath Start true"), 1);
    EXPECT_EQ(again->LogCount("获取本地 versionfile 失败！"), 0);
    EXPECT_EQ(again->log().find("cannot read"), std::string::npos) << again->log();
    EXPECT_EQ(again->Quit(), 0);
}

// Headless frames wait on running downloads instead of spinning through them: with every answer
// 200 ms away, the update still ends within a few hundred frames.
TEST(HotUpdate, HeadlessFramesWaitOnSlowDownloads) {
    testing_support::TempDir root;
    fs::path served = root / "served";
    ASSERT_NO_FATAL_FAILURE(e2e::PackShippedContent(served.string()));
    std::atomic<int> answers{0};
    testing_support::HttpServer server;
    server.routes().set_mount_point("/", served.string());
    server.routes().set_pre_routing_handler([&](const httplib::Request&, httplib::Response&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ++answers;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    ASSERT_TRUE(server.Start());
    e2e::GameProcess g((root / "data").string(), "complete", {"--hot-update", "--remote-base", server.Url("")});
    // Spinning frames go through thousands while the answer is on its way; waiting ones about
    // forty (200 ms in waits of at most 5 ms) on top of the thirty the start takes anyway.
    ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu", 1000)) << g.log();
    EXPECT_GT(answers, 0);
    EXPECT_EQ(g.Quit(), 0);
}

// Over https the server's certificate is checked: a certificate of the server's own is trusted
// only when given with --ca-file, and without it the game starts on what it has.
TEST(HotUpdate, AnHttpsServerIsTrustedOnlyThroughTheCaFileGiven) {
    testing_support::TempDir root;
    fs::path served = root / "served";
    ASSERT_NO_FATAL_FAILURE(e2e::PackShippedContent(served.string()));
    testing_support::HttpServer server{testing_support::HttpServer::Tls{}};
    server.routes().set_mount_point("/", served.string());
    ASSERT_TRUE(server.Start());
    const std::vector<std::string> update = {"--hot-update", "--remote-base", server.Url("")};
    struct Case {
        const char* name;
        bool trusted;
    };
    for (const Case& c : {Case{"untrusted", false}, Case{"trusted", true}}) {
        std::vector<std::string> args = update;
        if (c.trusted) args.insert(args.end(), {"--ca-file", server.certificateFile()});
        fs::path data = root / c.name;
        e2e::GameProcess g(data.string(), "complete", args);
        ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu")) << c.name << "\n" << g.log();
        EXPECT_EQ(fs::exists(data / "AssetsResources/Win/ui/quizbolt.ab"), c.trusted) << c.name << "\n" << g.log();
        EXPECT_EQ(g.Quit(), 0);
    }
}

}  // namespace

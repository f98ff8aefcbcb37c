#pragma once
// A resource server on 127.0.0.1 serving content packed by quizbolt-pack, and a hot-update
// component built from its template, for the hot-update tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <condition_variable>
#include <map>
#include <set>
#include <mutex>
#include <string>
#include <vector>

#include "content/hot_update.h"
#include "support/harness.h"
#include "support/http_server.h"

namespace hot_update_testing {

namespace fs = std::filesystem;

// Four small bundles under the names the game uses.
const std::map<std::string, std::string>& SampleContent();
std::vector<std::string> Names(const std::map<std::string, std::string>& bundles);

// Runs a program without a shell; its exit status, or -1 when it could not run.
int RunProgram(const std::vector<std::string>& argv);
// The quizbolt-pack executable of this build.
std::string PackTool();
// "name|md5" lines of a version file, the empty piece after the last line feed dropped.
std::vector<std::string> VersionLines(const std::string& text);
std::string Md5OfFile(const fs::path& file);
// A hot-update component from its template, as the boot scene holds it.
content::HotUpdate* MakeHotUpdateView();
// Downloads take real time, so the waits below are bounded by the clock.
constexpr double kDownloadSeconds = 60;
// One whole pass of hot; false when its callback never came.
bool RunOnePass(testing_support::Harness& h, content::HotUpdate& hot, const std::function<void()>& onFinish = {});

class ResourceServer {
public:
    ResourceServer();
    // Bundle name -> the text of its one asset ("<stem>.txt"); packs into the served folder.
    void Publish(const std::map<std::string, std::string>& bundles, long long release = 1);
    // Indexes and signs the served folder as it is now (with the development key, or secretHex),
    // as a signer that was handed changed files would.
    void Sign(long long release = 1, const std::string& secretHex = {});
    fs::path platformFolder() const { return served_ / "AssetsResources" / "Win"; }
    std::string base() const { return server_.Url(""); }
    // Request paths seen, in order.
    std::vector<std::string> Requests();
    void ClearRequests();
    int CountRequests(const std::string& path);
    // The answer to held waits until a request for awaited has come, at most 5 s: a client that
    // asks for the two one after the other waits the hold out. Whether one did so far.
    void Hold(const std::string& held, const std::string& awaited);
    bool holdWaitedOut();

private:
    testing_support::TempDir work_;
    fs::path served_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::condition_variable arrived_;
    std::set<std::string> asked_;  // paths whose request has come
    std::map<std::string, std::string> holds_;  // held path -> the path awaited
    bool waitedOut_ = false;
    // Last, so it stops before what its handlers write to goes.
    testing_support::HttpServer server_;
};

class HotUpdateTest : public ::testing::Test {
protected:
    HotUpdateTest();
    ~HotUpdateTest() override;

    std::string RF() const;
    content::HotUpdate* MakeHotUpdate() { return hot = MakeHotUpdateView(); }
    // One pass: CheckUpdateClick and frames until its callback; false when it never came.
    bool RunPass();
    bool RunUntil(const std::function<bool()>& condition) { return h.RunUntilReal(condition, kDownloadSeconds); }
    void RecordStatus();
    // Every bundle file of the resource folder equals the server's.
    void ExpectBundlesMatchServer(const std::vector<std::string>& names);

    testing_support::Harness h;
    ResourceServer server;
    content::HotUpdate* hot = nullptr;
    int finished = 0;
    std::vector<std::string> statuses;  // each status text shown, in order, repeats collapsed
    engine::Ref<engine::Text> watched;   // the status text recorded; the hot update's when empty

private:
    int statusHook_ = 0;
};

}  // namespace hot_update_testing

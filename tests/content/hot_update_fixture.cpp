/*
 * Packs sample bundles with the real pack tool, serves them over local HTTP and runs hot-update
 * passes against them. HotUpdateTest points the global launch options at its server and records
 * the status text at the end of each frame; a test publishes first, then calls RunPass. Server
 * handlers run on other threads than the test, so the request lists and holds they share are
 * guarded by one mutex.
 */
#include "hot_update_fixture.h"

#include <spawn.h>
#include <sys/wait.h>

#include "content/register_components.h"
#include "content/release_index.h"
#include "engine/launch_options.h"
#include "engine/register_components.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"
#include "helpers/build_path.h"
#include "helpers/digest.h"
#include "helpers/text_lines.h"
#include "support/signed_release.h"

// POSIX leaves it to the program to declare environ.
extern char** environ;

namespace hot_update_testing {

const std::map<std::string, std::string>& SampleContent() {
    // Tests count on there being four bundles, for instance where one finished bundle shows as
    // 25%.
    static const std::map<std::string, std::string> content = {
        {"json/gameresources.ab", "resources v1"},
        {"json/luahotfixconfig.ab", "hotfix config v1"},
        {"luabundle.ab", "lua v1"},
        {"ui/quizbolt.ab", "ui v1"},
    };
    return content;
}

std::vector<std::string> Names(const std::map<std::string, std::string>& bundles) {
    std::vector<std::string> names;
    for (const auto& [name, text] : bundles) names.push_back(name);
    return names;
}

int RunProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // posix_spawn wants non-const pointers; they borrow the strings of argv, which outlive the
    // call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    // A program ended by a signal has no exit status and also gives -1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string PackTool() { return testing_support::BuildDir() + "/tools/pack/quizbolt-pack"; }

std::vector<std::string> VersionLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string& line : helpers::SplitLines(text))
        if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string Md5OfFile(const fs::path& file) {
    std::string bytes = testing_support::ReadFile(file);
    return helpers::HexDigest(helpers::DigestKind::MD5, bytes.data(), bytes.size());
}

ResourceServer::ResourceServer() : served_(work_ / "served") {
    // The folder has to exist first, as set_mount_point refuses a path that is not a directory.
    fs::create_directories(platformFolder());
    server_.routes().set_mount_point("/", served_.string());
    // An idle kept-alive connection would hold the server's shutdown for its whole time-out.
    server_.routes().set_keep_alive_max_count(1);
    // Runs before the file is served. The wait releases the mutex, so the awaited request can
    // enter this handler on another thread and wake the held one.
    server_.routes().set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        std::unique_lock lock(mutex_);
        asked_.insert(req.path);
        arrived_.notify_all();
        if (auto hold = holds_.find(req.path); hold != holds_.end()) {
            // Copied, because Hold may change the entry while the wait has the mutex released.
            const std::string awaited = hold->second;
            // asked_ is not emptied by ClearRequests, so an awaited path that was requested at any
            // earlier time ends the wait at once.
            if (!arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return asked_.count(awaited) > 0; }))
                waitedOut_ = true;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The logger is called when a request is answered, so requests_ follows the order of answers
    // while asked_ is filled on arrival.
    server_.routes().set_logger([this](const httplib::Request& req, const httplib::Response&) {
        std::lock_guard lock(mutex_);
        requests_.push_back(req.path);
    });
    // Started last, so no request can come before the handlers are set. A constructor cannot use
    // ASSERT, which returns a value-less return.
    EXPECT_TRUE(server_.Start());
}

void ResourceServer::Hold(const std::string& held, const std::string& awaited) {
    std::lock_guard lock(mutex_);
    holds_[held] = awaited;
}

bool ResourceServer::holdWaitedOut() {
    std::lock_guard lock(mutex_);
    return waitedOut_;
}

void ResourceServer::Sign(long long release, const std::string& secretHex) {
    testing_support::SignFolder(platformFolder(), release, secretHex);
}

void ResourceServer::Publish(const std::map<std::string, std::string>& bundles, long long release) {
    fs::path content = work_ / "content";
    fs::remove_all(content);
    nlohmann::json map = nlohmann::json::object();
    for (const auto& [name, text] : bundles) {
        std::string stem = fs::path(name).stem().string();
        // Cuts the three characters of ".ab": "ui/quizbolt.ab" becomes
        // "Assets/ui/quizbolt/quizbolt.txt". Names must therefore end in ".ab".
        std::string file = "Assets/" + name.substr(0, name.size() - 3) + "/" + stem + ".txt";
        testing_support::WriteFile(content / file, text);
        map[name] = nlohmann::json::array({file});
    }
    testing_support::WriteFile(work_ / "map.json", map.dump());
    ASSERT_EQ(RunProgram({PackTool(), content.string(), (work_ / "map.json").string(), platformFolder().string(),
                          "--platform", "Win", "--release", std::to_string(release)}),
              0);
}

std::vector<std::string> ResourceServer::Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

void ResourceServer::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

int ResourceServer::CountRequests(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Compares whole paths, so a folder's path does not count the files below it.
    return static_cast<int>(std::count(requests_.begin(), requests_.end(), path));
}

content::HotUpdate* MakeHotUpdateView() {
    engine::RegisterComponents();
    content::RegisterComponents();
    auto view = engine::Resources::LoadTemplate("Prefabs/HotUpdate");
    engine::GameObject* go = view ? view->Instantiate(nullptr, false) : nullptr;
    return go ? go->GetComponent<content::HotUpdate>() : nullptr;
}

bool RunOnePass(testing_support::Harness& h, content::HotUpdate& hot, const std::function<void()>& onFinish) {
    // Shared with the callback, which may still come after the wait has timed out and this
    // function has returned.
    auto done = std::make_shared<bool>(false);
    hot.CheckUpdateClick([done, onFinish] {
        *done = true;
        if (onFinish) onFinish();
    });
    return h.RunUntilReal([&] { return *done; }, kDownloadSeconds);
}

HotUpdateTest::HotUpdateTest() {
    engine::LaunchOptions::Current().remoteBase = server.base();
    // The hook captures this, so the destructor has to remove it. A text replaced within the same
    // frame is not seen.
    statusHook_ = h.world().AddFrameHook(engine::FramePhase::EndOfFrame, [this] { RecordStatus(); });
}

HotUpdateTest::~HotUpdateTest() {
    h.world().RemoveFrameHook(statusHook_);
}

std::string HotUpdateTest::RF() const { return helpers::BuildPath::_Instance().ResourceFolder(); }

bool HotUpdateTest::RunPass() {
    // A component made earlier is used again, so a second call is another pass of the same one.
    if (!hot && !MakeHotUpdate()) return false;
    bool done = RunOnePass(h, *hot, [this] { ++finished; });
    RecordStatus();
    return done;
}

void HotUpdateTest::RecordStatus() {
    // watched goes before the hot update's text; with neither, nothing is recorded. Only
    // neighbouring repeats collapse: A, A, B, A is kept as A, B, A.
    engine::Text* text = watched ? watched.get() : hot ? hot->ShowMessage.get() : nullptr;
    if (text && (statuses.empty() || statuses.back() != text->text)) statuses.push_back(text->text);
}

void HotUpdateTest::ExpectBundlesMatchServer(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        fs::path local = fs::path(RF()) / name;
        // A missing file ends the comparison here, while differing bytes are reported and the
        // remaining names still checked.
        ASSERT_TRUE(fs::exists(local)) << name;
        EXPECT_EQ(testing_support::ReadFile(local), testing_support::ReadFile(server.platformFolder() / name)) << name;
    }
}

}  // namespace hot_update_testing

// Hot update against peer tools, side by side:
//   - an update of 1,000 small bundles from a loopback server, against curl fetching the same
//     files one after another over one connection;
//   - unpacking a first-run package of 2,000 entries, against unzip -o -q.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <zip.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "content/build_path.h"
#include "content/hot_update.h"
#include "content/unzip.h"
#include "engine/application.h"
#include "engine/engine_components.h"
#include "engine/launch_options.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/web.h"
#include "engine/world.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

// The process id keeps simultaneous runs apart and the tag keeps the fixtures apart. Leftovers
// under the same name are removed first.
fs::path MakeTempDir(const std::string& tag) {
    fs::path dir = fs::temp_directory_path() / ("quizbolt-bench-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Runs a command and waits for it; true means it exited normally with 0. The argument pointers
// refer into argv's strings, so argv must stay unchanged until the spawn. A name without a slash,
// such as curl, is looked up in PATH.
bool Run(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The source tree's resources, unless QUIZBOLT_RESOURCES names others.
std::string Resources() {
    const char* given = std::getenv("QUIZBOLT_RESOURCES");
    return given ? given : (fs::path(__FILE__).parent_path().parent_path() / "resources").string();
}

// Goes from the running program up two levels: from /build/bench/x it reaches /build, and relative
// is appended there.
fs::path Tool(const std::string& relative) { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / relative; }

// Lowercase letters from the caller's generator, whose fixed seed gives the same contents on each
// run.
std::string Random(std::mt19937& random, std::size_t size) {
    std::string text(size, ' ');
    for (char& c : text) c = static_cast<char>('a' + random() % 26);
    return text;
}

// 1,000 bundles of about 1 KB, packed by quizbolt-pack in two versions, served on loopback.
class UpdateFixture {
public:
    static constexpr int kBundles = 1000;
    UpdateFixture() : dir_(MakeTempDir("update")) {
        // One generator serves both versions, so the second pass draws new text for the same file
        // names and the update has all 1,000 bundles to replace.
        std::mt19937 random(7);
        for (int version = 1; version <= 2; ++version) {
            nlohmann::json map = nlohmann::json::object();
            fs::path content = dir_ / ("content" + std::to_string(version));
            for (int i = 0; i < kBundles; ++i) {
                std::string file = "B/b" + std::to_string(i) + ".txt";
                WriteText(content / file, Random(random, 1024));
                // Maps a bundle to its single source file: b/b0.ab holds B/b0.txt.
                map["b/b" + std::to_string(i) + ".ab"] = nlohmann::json::array({file});
            }
            WriteText(dir_ / "map.json", map.dump());
            fs::path out = dir_ / ("served" + std::to_string(version)) / "AssetsResources" / "Win";
            fs::create_directories(out);
            ok_ = ok_ && Run({Tool("tools/pack/quizbolt-pack").string(), content.string(), (dir_ / "map.json").string(),
                              out.string(), "--platform", "Win"});
        }
        // The server is mounted on this link, not on a version's folder, so Serve can switch
        // versions while it runs. The link must exist before the mount, which is refused for a
        // missing directory.
        fs::create_symlink(dir_ / "served1", dir_ / "served");
        ok_ = ok_ && server_.set_mount_point("/", (dir_ / "served").string());
        server_.set_tcp_nodelay(true);
        // Binding before the thread starts makes the port known to base() at once; the system
        // picks a free one.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~UpdateFixture() {
        // Stopping comes first because the thread sits in the listen call until then and join
        // would not return. The folder goes last, once nothing serves from it.
        server_.stop();
        thread_.join();
        fs::remove_all(dir_);
    }
    bool ok() const { return ok_ && port_ > 0; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Removes the link itself, not the folder behind it, and points a new one at the given
    // version. For a moment nothing is served, so switch between transfers, as the benchmarks do
    // before their timed loops.
    void Serve(int version) {
        fs::remove(dir_ / "served");
        fs::create_symlink(dir_ / ("served" + std::to_string(version)), dir_ / "served");
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
    bool ok_ = true;
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

// Built on first use and shared by the update and curl benchmarks, so the content is packed once
// and both fetch the same files.
UpdateFixture& Update() {
    static UpdateFixture fixture;
    return fixture;
}

// One engine world in a data folder, with the hot-update view.
struct Game {
    // Leaves hot null when the view can't be loaded or lacks the component; Pass then reports
    // failure. The echo variable counts as set even when its value is empty.
    explicit Game(const fs::path& data) {
        engine::Log::SetEcho(std::getenv("QUIZBOLT_BENCH_ECHO") != nullptr);
        engine::Application::SetPersistentDataPath(data.string());
        engine::Application::SetResourcesPath(Resources());
        engine::RegisterEngineComponents();
        content::RegisterHotUpdateComponents();
        world = std::make_unique<engine::World>();
        auto view = engine::Resources::LoadTemplate("Prefabs/HotUpdate");
        engine::GameObject* go = view ? view->Instantiate(nullptr, false) : nullptr;
        hot = go ? go->GetComponent<content::HotUpdate>() : nullptr;
    }
    bool Pass() {
        if (!hot) return false;
        // Shared with the callback, so the flag stays valid if the callback runs after Pass has
        // given up at its two-minute limit.
        auto done = std::make_shared<bool>(false);
        hot->CheckUpdateClick([done] { *done = true; });
        auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!*done && std::chrono::steady_clock::now() < until) world->Frame(1.0 / 60.0);
        return *done;
    }
    std::unique_ptr<engine::World> world;
    content::HotUpdate* hot = nullptr;
};

void BM_HotUpdate1000Bundles(benchmark::State& state) {
    UpdateFixture& f = Update();
    if (!f.ok()) return state.SkipWithError("content could not be packed");
    engine::LaunchOptions::Current().remoteBase = f.base();
    fs::path installed = f.dir() / "installed";
    fs::path data = f.dir() / "data";
    fs::remove_all(installed);
    f.Serve(1);
    // Pass shows that the callback ran, not that anything was installed, so the presence of an
    // installed file is checked too.
    if (!Game(installed).Pass() || !fs::exists(installed / "AssetsResources/Win/Win"))
        return state.SkipWithError("first install failed");
    f.Serve(2);
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration starts from a fresh copy of version 1, untimed. Without it the second
        // iteration would find version 2 already in place and measure an update with nothing to
        // fetch.
        fs::remove_all(data);
        fs::copy(installed, data, fs::copy_options::recursive);
        Game game(data);
        state.ResumeTiming();
        if (!game.Pass()) return state.SkipWithError("update failed");
    }
    state.SetItemsProcessed(state.iterations() * UpdateFixture::kBundles);
}
// Real time, because waiting for transfers costs time that the main thread's processor clock would
// miss.
BENCHMARK(BM_HotUpdate1000Bundles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Curl1000BundlesOneConnection(benchmark::State& state) {
    UpdateFixture& f = Update();
    if (!f.ok()) return state.SkipWithError("content could not be packed");
    f.Serve(2);
    fs::path out = f.dir() / "curl";
    // All URLs go into one config file for one curl process, which lets it reuse its connection.
    // Each url line is paired with the output line after it.
    std::ostringstream config;
    for (int i = 0; i < UpdateFixture::kBundles; ++i) {
        std::string name = "b/b" + std::to_string(i) + ".ab";
        config << "url = \"" << f.base() << "/AssetsResources/Win/" << name << "\"\n"
               << "output = \"" << (out / name).string() << "\"\n";
    }
    WriteText(f.dir() / "curl.conf", config.str());
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        // With -f an HTTP error gives a failing exit status instead of a saved error page;
        // --create-dirs is needed because the output folder was just removed.
        if (!Run({"curl", "-s", "-f", "--create-dirs", "-K", (f.dir() / "curl.conf").string()}))
            return state.SkipWithError("curl failed");
    }
    state.SetItemsProcessed(state.iterations() * UpdateFixture::kBundles);
}
BENCHMARK(BM_Curl1000BundlesOneConnection)->Unit(benchmark::kMillisecond)->UseRealTime();

// A first-run package of 2,000 entries of about 1 KB in 20 folders, removed at exit.
struct PackageFixture {
    PackageFixture() : dir(MakeTempDir("unzip")), file(dir / "Res.zip") {
        int error = 0;
        zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        std::mt19937 random(11);
        std::vector<std::string> data;
        // libzip reads these buffers when the archive is closed, so the strings must stay alive
        // and unchanged until zip_close. The 0 passed with each buffer leaves its memory to this
        // vector.
        data.reserve(2000);
        for (int i = 0; i < 2000; ++i) {
            data.push_back(Random(random, 1024));
            // Spreads the entries over folders d0 to d19: entry 25 becomes d5/e25.ab.
            std::string name = "d" + std::to_string(i % 20) + "/e" + std::to_string(i) + ".ab";
            zip_file_add(z, name.c_str(), zip_source_buffer(z, data.back().data(), data.back().size(), 0),
                         ZIP_FL_ENC_UTF_8);
        }
        zip_close(z);
    }
    ~PackageFixture() { fs::remove_all(dir); }
    // Must stay declared before file, whose initializer uses it.
    fs::path dir;
    fs::path file;
};

const fs::path& Package() {
    static PackageFixture fixture;
    return fixture.file;
}

void BM_UnzipAllFiles2000Entries(benchmark::State& state) {
    engine::Log::SetEcho(false);
    // Lies in the fixture's folder, so the fixture's destructor removes the output too.
    fs::path out = Package().parent_path() / "ours";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        if (!content::UnzipArchive(Package().string(), out.string() + "/", nullptr, "Win"))
            return state.SkipWithError("unpacking failed");
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_UnzipAllFiles2000Entries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipCommand2000Entries(benchmark::State& state) {
    fs::path out = Package().parent_path() / "peer";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        // -o overwrites without asking, so the command can't stop at a prompt; -q keeps listing
        // the entries out of the measured time.
        if (!Run({"unzip", "-o", "-q", Package().string(), "-d", out.string()}))
            return state.SkipWithError("unzip failed");
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_UnzipCommand2000Entries)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

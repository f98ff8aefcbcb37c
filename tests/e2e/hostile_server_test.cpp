// The real game against hostile resource servers: whatever one sends, the game reaches the
// main menu at bounded memory, and the next start against a sound server (nginx) reaches it
// too and ends with every bundle and the manifest byte-equal to that server's.
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <cstring>
#include <functional>
#include <sstream>
#include <memory>
#include <thread>

#include "e2e/game_process.h"
#include "engine/bundle.h"
#include "support/child_process.h"
#include "support/harness.h"
#include "support/http_server.h"
#include "support/nginx_server.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;


// Replaces (or adds) one entry of a zip archive.
void PutEntry(const fs::path& archive, const std::string& name, const std::string& bytes) {
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), 0, &error);
    ASSERT_NE(z, nullptr);
    // The last argument of zip_source_buffer hands this memory to libzip, which releases it with
    // free, hence malloc and not new. The extra byte keeps the request above zero when bytes is
    // empty.
    auto* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
    std::memcpy(copy, bytes.data(), bytes.size());
    zip_source_t* src = zip_source_buffer(z, copy, bytes.size(), 1);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    // The archive is written only here; until then the new entry exists just in memory.
    ASSERT_EQ(zip_close(z), 0);
}

// The platform manifest of the tree with every bundle made to depend on count bundles that
// do not exist, in the first-run package and beside it.
void ManyDependencies(const fs::path& tree, int count) {
    const fs::path platform = tree / "AssetsResources/Win";
    auto bundle = engine::AssetBundle::LoadFromFile((platform / "Win").string());
    ASSERT_TRUE(bundle);
    auto manifest = engine::AssetBundleManifest::FromBundle(*bundle);
    ASSERT_TRUE(manifest);
    engine::AssetBundleManifest swollen;
    for (const std::string& name : manifest->GetAllAssetBundles()) {
        std::vector<std::string> deps = manifest->GetDirectDependencies(name);
        for (int i = 0; i < count; ++i) deps.push_back("absent/dep" + std::to_string(i) + ".ab");
        swollen.Add(name, manifest->GetAssetBundleHash(name), std::move(deps));
    }
    bundle->Unload(false);
    PutEntry(platform / "Win", "AssetBundleManifest.json", swollen.ToJson());
    PutEntry(platform / "Res.zip", "Win", ReadFile(platform / "Win"));
}

const char* kPortal = "<html><body>Sign in to the network to go on</body></html>";

// The tree as a server publishing a release of the shipped resources changed by edit.
void PackChanged(const fs::path& tree, const std::function<void(const fs::path& source)>& edit) {
    const fs::path source = tree.parent_path() / "hostile-resources";
    fs::copy(testing_support::SourceResources(), source, fs::copy_options::recursive);
    edit(source);
    fs::remove_all(tree / "AssetsResources");
    ASSERT_NO_FATAL_FAILURE(e2e::PackShippedContent(tree.string(), source.string()));
}

// The main menu with a list of 10,000 rows of 10,000 cells: each list is within its bound, the
// whole would be a hundred million objects.
void SwellMainMenu(const fs::path& source) {
    auto package = nlohmann::json::parse(ReadFile(source / "UI/Quizbolt.json"));
    auto& components = package["components"];
    components["BombCell"] = nlohmann::json::object();
    components["BombRow"] = {{"children", {{{"type", "list"}, {"item", "BombCell"}, {"numItems", 10000}}}}};
    components["MainMenu"]["children"].push_back({{"type", "list"}, {"name", "bomb"}, {"item", "BombRow"}, {"numItems", 10000}});
    testing_support::WriteFile(source / "UI/Quizbolt.json", package.dump());
}

// Zeros as a gzip stream: about a thousandth of their size on the wire.
std::string GzipZeros(std::size_t bytes) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1u << 20, '\0');
    std::string out;
    char buffer[65536];
    for (std::size_t fed = 0; fed <= bytes;) {
        const bool last = fed == bytes;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = last ? 0 : static_cast<uInt>(std::min(zeros.size(), bytes - fed));
        fed += z.avail_in;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
        if (last) break;
    }
    deflateEnd(&z);
    return out;
}

// The most memory the process has held, from the kernel's count.
long PeakMegabytes(pid_t pid) {
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6)) / 1024;
    return -1;
}

// A hostile server: a copy of the good tree changed by edit, or answers of its own.
struct Hostile {
    const char* name;
    std::function<void(const fs::path& tree)> edit;                              // on a copy of the good tree
    std::function<void(httplib::Server& routes, const fs::path& tree)> answers;  // instead of the tree
    const char* seen = "";                                 // in the log of one start or the other
    int frames = 20000;                                    // within which the first start reaches the main menu
};

const std::vector<Hostile>& Cases() {
    static const std::vector<Hostile> cases = {
        {"non-zip manifest",
         [](const fs::path& tree) {
             PutEntry(tree / "AssetsResources/Win/Res.zip", "Win", kPortal);
             testing_support::WriteFile(tree / "AssetsResources/Win/Win", kPortal);
         },
         nullptr},
        {"captive portal everywhere", nullptr,
         [](httplib::Server& routes, const fs::path&) {
             routes.set_pre_routing_handler([](const httplib::Request&, httplib::Response& res) {
                 res.set_content(kPortal, "text/html");
                 return httplib::Server::HandlerResponse::Handled;
             });
         }},
        {"trickle", nullptr,
         [](httplib::Server& routes, const fs::path&) {
             routes.set_pre_routing_handler([](const httplib::Request&, httplib::Response& res) {
                 res.set_content_provider(100000, "application/zip", [](size_t, size_t, httplib::DataSink& sink) {
                     std::this_thread::sleep_for(std::chrono::milliseconds(400));
                     sink.write("P", 1);
                     return true;
                 });
                 return httplib::Server::HandlerResponse::Handled;
             });
         }},
        // A sound release of large content whose index answers at once, everything else at
        // 1.5 KiB a second: fast enough for every rate bound, far too slow for the package. The
        // pass deadline ends it.
        {"steady crawl",
         [](const fs::path& tree) {
             PackChanged(tree, [](const fs::path& source) {
                 std::string padding(300 * 1024, ' ');
                 unsigned seed = 1;
                 for (char& c : padding) c = static_cast<char>('a' + (seed = seed * 1103515245u + 12345u) % 26);
                 testing_support::WriteFile(source / "Lua/padding.txt", padding);
             });
         },
         [](httplib::Server& routes, const fs::path& tree) {
             routes.set_pre_routing_handler([tree](const httplib::Request& req, httplib::Response& res) {
                 const fs::path file = tree / req.path.substr(1);
                 if (req.path.ends_with("/release.json") || req.path.ends_with("/release.json.sig")) {
                     res.set_content(ReadFile(file), "application/octet-stream");
                     return httplib::Server::HandlerResponse::Handled;
                 }
                 auto bytes = std::make_shared<std::string>(fs::exists(file) ? ReadFile(file) : std::string(kPortal));
                 res.set_content_provider(bytes->size(), "application/octet-stream",
                                          [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
                                              std::this_thread::sleep_for(std::chrono::milliseconds(1000));
                                              sink.write(bytes->data() + offset, std::min<size_t>(length, 1536));
                                              return true;
                                          });
                 return httplib::Server::HandlerResponse::Handled;
             });
         },
         "[error] the update did not end within 60 s and was stopped: the game runs on what it has", 60000},
        {"zip bomb",
         [](const fs::path& tree) {
             PutEntry(tree / "AssetsResources/Win/Res.zip", "bomb.ab", std::string(64u << 20, '\0'));
         },
         nullptr},
        // A sound package whose hotfix script never ends: it is stopped, and the next start
        // replaces its bundle with the sound server's.
        {"hostile script",
         [](const fs::path& tree) {
             PackChanged(tree, [](const fs::path& source) {
                 testing_support::WriteFile(source / "Lua/hotfix_countdown.lua",
                                            "while true do pcall(function() while true do end end) end\n");
             });
         },
         nullptr},
        // Twelve such scripts share the start's budget instead of taking two seconds each.
        {"many hostile scripts",
         [](const fs::path& tree) {
             PackChanged(tree, [](const fs::path& source) {
                 testing_support::WriteFile(source / "Lua/spin.lua", "while true do end\n");
                 std::string table = "[";
                 for (int i = 0; i < 12; ++i) table += R"({"LuaFileName": "spin"},)";
                 testing_support::WriteFile(source / "JSON/LuaHotFixConfig.json",
                                            table + R"({"LuaFileName": "hotfix_countdown"}])");
             });
         },
         nullptr, "Lua hotfix script hotfix_countdown not run: the hotfix scripts of this start used their 6 seconds"},
        // Installed by the first start; the next one refuses it before building anything and
        // shows the built-in package's menu.
        {"UI package of a hundred million objects",
         [](const fs::path& tree) { PackChanged(tree, SwellMainMenu); }, nullptr,
         "UI package Quizbolt refused: creating \"MainMenu\" would build more than 50000 objects"},
        // Fifty pool records each within the bound of a record, 50,000 copies together.
        {"pool table of fifty thousand copies",
         [](const fs::path& tree) {
             PackChanged(tree, [](const fs::path& source) {
                 std::string table = "[";
                 for (int i = 0; i < 50; ++i)
                     table += std::string(i ? "," : "") + R"({"path": "Prefabs/Effects/RightAnswer.ab", "name": "Spark)" +
                              std::to_string(i) + R"(", "poolnum": 1000})";
                 testing_support::WriteFile(source / "JSON/GameResources.json", table + "]");
             });
         },
         nullptr, "name:Spark5,num:1000 is above the limit of 5000 copies for all pools; 0 are made"},
        // Every answer a megabyte that decodes to a gigabyte.
        {"gzip bomb everywhere", nullptr,
         [](httplib::Server& routes, const fs::path&) {
             static const std::string bomb = GzipZeros(std::size_t{1} << 30);
             routes.set_pre_routing_handler([](const httplib::Request&, httplib::Response& res) {
                 res.set_header("Content-Encoding", "gzip");
                 res.set_content(bomb, "application/octet-stream");
                 return httplib::Server::HandlerResponse::Handled;
             });
         },
         "release.json is larger than 16777216 bytes"},
        // Each dependency name once cost a frame of every bundle load: minutes at each start.
        {"manifest with 5000 dependencies a bundle",
         [](const fs::path& tree) { ManyDependencies(tree, 5000); }, nullptr},
        {"damaged package entry",
         [](const fs::path& tree) {
             PutEntry(tree / "AssetsResources/Win/Res.zip", "luabundle.ab", "damaged on the way");
         },
         nullptr},
    };
    return cases;
}

void PrintTo(const Hostile& c, std::ostream* out) { *out << c.name; }

// Far above what the game holds on sound content, far below what the cases above would
// make it hold without their bounds.
constexpr long kPeakMegabytes = 768;

void ExpectBoundedMemory(e2e::GameProcess& g) {
    const long peak = PeakMegabytes(g.pid());
    EXPECT_GT(peak, 0);
    EXPECT_LE(peak, kPeakMegabytes);
}

class HostileServerTest : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileServerTest, TheNextStartAgainstASoundServerHealsTheInstall) {
    const Hostile& c = GetParam();
    testing_support::TempDir root;
    const fs::path good = root / "good";
    ASSERT_NO_FATAL_FAILURE(e2e::PackShippedContent(good.string()));
    testing_support::NginxServer nginx(good);
    ASSERT_TRUE(nginx.running());

    testing_support::HttpServer hostile;
    fs::path tree = good;
    if (c.edit) {
        tree = root / "hostile";
        fs::copy(good, tree, fs::copy_options::recursive);
        ASSERT_NO_FATAL_FAILURE(c.edit(tree));
    }
    if (c.answers) {
        c.answers(hostile.routes(), tree);
    } else {
        hostile.routes().set_mount_point("/", tree.string());
    }
    ASSERT_TRUE(hostile.Start());

    const std::string data = (root / "data").string();
    std::string logs;
    {
        e2e::GameProcess g(data, "complete", {"--hot-update", "--remote-base", hostile.Url("")});
        ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu", c.frames)) << g.log();
        ExpectBoundedMemory(g);
        EXPECT_EQ(g.Quit(), 0);
        logs = g.log();
    }
    e2e::GameProcess g(data, "complete", {"--hot-update", "--remote-base", nginx.Url("")});
    ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu", 2000)) << g.log();
    ExpectBoundedMemory(g);
    EXPECT_EQ(g.Quit(), 0);
    logs += g.log();
    EXPECT_NE(logs.find(c.seen), std::string::npos) << c.seen << "\n" << logs;

    const fs::path served = good / "AssetsResources/Win";
    const fs::path local = fs::path(data) / "AssetsResources/Win";
    std::vector<std::string> files = {"Win"};
    std::istringstream versions(ReadFile(served / "versionfile"));
    for (std::string line; std::getline(versions, line);)
        if (auto bar = line.find('|'); bar != std::string::npos) files.push_back(line.substr(0, bar));
    ASSERT_GT(files.size(), 3u);
    for (const std::string& name : files) {
        ASSERT_TRUE(fs::exists(local / name)) << name;
        EXPECT_TRUE(ReadFile(local / name) == ReadFile(served / name)) << name;
    }
    EXPECT_FALSE(fs::exists(local / "bomb.ab"));
}

INSTANTIATE_TEST_SUITE_P(Servers, HostileServerTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest does not accept spaces or hyphens in parameter names: "non-zip manifest" becomes
    // "non_zip_manifest".
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace

// A whole hot-update pass of a fresh install against a resource folder made from the input:
// files separated by lines "----", each a first line with its name and then its bytes.
#include <filesystem>
#include <fstream>

#include "content/hot_update.h"
#include "content/register_components.h"
#include "engine/launch_options.h"
#include "engine/register_components.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "fuzz/target.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

void WriteServedFiles(const std::string& input, const fs::path& folder) {
    const std::string separator = "\n----\n";
    for (std::size_t at = 0; at <= input.size();) {
        std::size_t end = input.find(separator, at);
        if (end == std::string::npos) end = input.size();
        std::string entry = input.substr(at, end - at);
        at = end + separator.size();
        std::size_t line = entry.find('\n');
        fs::path name = fs::path(entry.substr(0, line)).lexically_normal();
        if (name.empty() || name.is_absolute() || *name.begin() == ".." || name.filename().empty()) continue;
        // Names may clash ("a" and "a/b"): such a file is left out.
        std::error_code error;
        fs::create_directories((folder / name).parent_path(), error);
        std::ofstream out(folder / name, std::ios::binary);
        if (!error && out) out << (line == std::string::npos ? std::string() : entry.substr(line + 1));
    }
}

}  // namespace

QUIZBOLT_FUZZ_TARGET(hot_update) {
    testing_support::Harness& h = fuzzing::FreshEngine();
    testing_support::TempDir served;
    WriteServedFiles(fuzzing::Text(data, size), served / "AssetsResources/Win");
    engine::LaunchOptions::Current().remoteBase = "file://" + served.str();
    engine::RegisterComponents();
    content::RegisterComponents();
    auto view = engine::Resources::LoadTemplate("Prefabs/HotUpdate");
    engine::GameObject* go = view ? view->Instantiate(nullptr, false) : nullptr;
    auto* hot = go ? go->GetComponent<content::HotUpdate>() : nullptr;
    if (!hot) __builtin_trap();
    bool done = false;
    hot->CheckUpdateClick([&] { done = true; });
    // A pass that never ends is a hang: let the fuzzer's time-out report it.
    while (!h.RunUntilReal([&] { return done; }, 5)) {
    }
    fuzzing::Executed();
    return 0;
}

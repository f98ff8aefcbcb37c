// Comparing a remote version file with the local one, as the update check does: every remote
// line is looked up (name listed? same digest?) among the local lines.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/hot_update_lists.h"
#include "content/text_lines.h"

namespace {

using content::HotUpdateLists;

std::vector<std::string> VersionLines(int count, int changedEvery) {
    std::vector<std::string> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        std::string digest = std::to_string(i * 2654435761u);
        if (changedEvery && i % changedEvery == 0) digest += "x";
        lines.push_back("bundles/group" + std::to_string(i % 97) + "/item" + std::to_string(i) + ".ab|" + digest);
    }
    return lines;
}

// Counts the stale bundles the way the check walks the remote lines.
template <class Local>
int CountStale(const std::vector<std::string>& remote, const Local& local) {
    int stale = 0;
    for (const std::string& line : remote) {
        if (line.size() < 3) continue;
        std::string name(content::FirstField(line));
        std::string md5(content::SecondField(line).value_or(""));
        if (!HotUpdateLists::CheckItemInList(name, local) || !HotUpdateLists::CheckItemMD5InList(name, md5, local))
            ++stale;
    }
    return stale;
}

// The index: the way long version files are compared.
void BM_CompareIndexed(benchmark::State& state) {
    auto local = VersionLines(static_cast<int>(state.range(0)), 0);
    auto remote = VersionLines(static_cast<int>(state.range(0)), 10);
    for (auto _ : state) {
        content::VersionIndex index(local);
        benchmark::DoNotOptimize(CountStale(remote, index));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CompareIndexed)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A scan of the local lines per remote line, for comparison; it grows with the square.
void BM_CompareScanning(benchmark::State& state) {
    auto local = VersionLines(static_cast<int>(state.range(0)), 0);
    auto remote = VersionLines(static_cast<int>(state.range(0)), 10);
    for (auto _ : state) benchmark::DoNotOptimize(CountStale(remote, local));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CompareScanning)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The two version files on disk, for the runs that read them as the update check does.
struct VersionFiles {
    explicit VersionFiles(int count)
        : dir(std::filesystem::temp_directory_path() / ("versionfile-bench-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir);
        Write("local", VersionLines(count, 0));
        Write("remote", VersionLines(count, 10));
    }
    ~VersionFiles() { std::filesystem::remove_all(dir); }
    void Write(const char* name, const std::vector<std::string>& lines) const {
        std::ofstream out(dir / name);
        for (auto& l : lines) out << l << '\n';
    }
    std::vector<std::string> Read(const char* name) const {
        std::vector<std::string> lines;
        std::ifstream in(dir / name);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    std::filesystem::path dir;
};

// Ours, reading both files from disk and comparing them.
void BM_CompareIndexedFromFiles(benchmark::State& state) {
    VersionFiles files(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto local = files.Read("local");
        auto remote = files.Read("remote");
        content::VersionIndex index(local);
        benchmark::DoNotOptimize(CountStale(remote, index));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CompareIndexedFromFiles)->Arg(100000)->Unit(benchmark::kMillisecond);

// The peer: awk's hash join over the same two files.
void BM_AwkPeer(benchmark::State& state) {
    VersionFiles files(static_cast<int>(state.range(0)));
    std::string command = "awk -F'|' 'NR==FNR{a[$1]=$2;next} !($1 in a)||a[$1]!=$2{n++} END{print n+0}' '" +
                          (files.dir / "local").string() + "' '" + (files.dir / "remote").string() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("awk failed");
            break;
        }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AwkPeer)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Comparing a remote version file with the local one, as the update check does: every remote
// line is looked up (name listed? same digest?) among the local lines.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();

// The libFuzzer entry of a fuzz_<name> executable: its one registered target. At exit it
// prints how many inputs reached the target's work, for scripts/fuzz.
#if defined(QUIZBOLT_LIBFUZZER)
#include <cstdio>
#include <cstdlib>

#include "fuzz/target.h"

namespace {

std::size_t executed = 0;

void PrintExecuted() { std::fprintf(stderr, "quizbolt-fuzz: inputs executed: %zu\n", executed); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(PrintExecuted);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int result = fuzzing::Targets().front().entry(data, size);
    executed += fuzzing::TakeExecuted();
    return result;
}
#endif

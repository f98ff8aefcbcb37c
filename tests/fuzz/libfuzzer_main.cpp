// The libFuzzer entry of a fuzz_<name> executable: its one registered target.
#if defined(QUIZBOLT_LIBFUZZER)
#include "fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::Targets().front().entry(data, size);
}
#endif

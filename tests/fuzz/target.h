#pragma once
// Fuzz targets: one entry function per parser of outside input, registered by name.
//
//   QUIZBOLT_FUZZ_TARGET(wav) { ... data, size ... return 0; }
//
// With -DQUIZBOLT_FUZZ=ON (clang) each target file becomes a libFuzzer executable fuzz_<name>
// (scripts/fuzz runs them); in every build, fuzz_tests replays tests/fuzz/corpus/<name>/
// through the same functions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name;
    Entry entry;
};

std::vector<Target>& Targets();

struct Registration {
    Registration(const char* name, Entry entry) { Targets().push_back({name, entry}); }
};

// Called by a target when an input reached the work it fuzzes (an archive opened, a chunk run
// by the interpreter, a document parsed), so that a target stopped short of its parser shows
// as one that executed nothing.
void Executed();
// Inputs executed since the last call, and the counter cleared.
std::size_t TakeExecuted();

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzing

namespace testing_support {
class Harness;
}

namespace fuzzing {

// The engine headless in a temporary folder, made on first use and kept; log lines are
// captured (and dropped at each call) rather than printed.
testing_support::Harness& Engine();
// The same, made anew: a fresh persistent folder and world.
testing_support::Harness& FreshEngine();
// Ends it (and removes its folder) while everything it refers to is still alive.
void ReleaseEngine();

}  // namespace fuzzing

#define QUIZBOLT_FUZZ_TARGET(name)                                                        \
    static int FuzzTarget_##name(const std::uint8_t* data, std::size_t size);           \
    static const fuzzing::Registration kFuzzRegistration_##name(#name, FuzzTarget_##name); \
    static int FuzzTarget_##name(const std::uint8_t* data, std::size_t size)

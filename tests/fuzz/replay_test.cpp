// Every file of tests/fuzz/corpus/<target>/ (seeds and the reproducers of faults found) through
// its target: a crash, a hang or a sanitizer report fails the suite, and so does a target
// that executed none of its files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/target.h"

namespace {

namespace fs = std::filesystem;

TEST(FuzzCorpus, EveryTargetReplaysItsFiles) {
    fs::path corpus = QUIZBOLT_FUZZ_CORPUS;
    ASSERT_FALSE(fuzzing::Targets().empty());
    for (const fuzzing::Target& target : fuzzing::Targets()) {
        SCOPED_TRACE(target.name);
        fs::path folder = corpus / target.name;
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        EXPECT_FALSE(files.empty()) << "no seed for " << target.name;
        fuzzing::TakeExecuted();
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.filename().string());
            std::ifstream in(file, std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(target.entry(bytes.data(), bytes.size()), 0);
        }
        // A target whose every input stops short of its work (a host that cannot start, an
        // archive never opened) would pass everything above while testing nothing.
        EXPECT_GT(fuzzing::TakeExecuted(), 0u) << target.name << " executed none of its inputs";
    }
    fuzzing::ReleaseEngine();
}

}  // namespace

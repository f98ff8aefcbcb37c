// Every file of tests/fuzz/corpus/<target>/ (seeds and the reproducers of faults found) through
// its target: a crash, a hang or a sanitizer report fails the suite.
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
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.filename().string());
            std::ifstream in(file, std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(target.entry(bytes.data(), bytes.size()), 0);
        }
    }
    fuzzing::ReleaseEngine();
}

}  // namespace

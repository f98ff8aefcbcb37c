// --file-log in the real executable: the boot's log lines reach the file in the data folder,
// and what is still queued at quit is written before the game ends.
#include <gtest/gtest.h>

#include "e2e/game_process.h"
#include "support/harness.h"

namespace {

TEST(FileLog, TheGameWritesItsLogToTheDataFolder) {
    testing_support::TempDir data;
    {
        e2e::GameProcess g(data.str(), "complete", {"--file-log", "Warning"});
        ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu")) << g.log();
        EXPECT_EQ(g.Quit(), 0);
    }
    std::string logs;
    for (auto& e : std::filesystem::directory_iterator(data.path()))
        if (e.path().extension() == ".log") logs += testing_support::ReadFile(e.path());
    // Started: every type is written, info lines with an empty stack line after them.
    EXPECT_NE(logs.find("[Log] MainMenu Show\n\n"), std::string::npos) << logs.substr(0, 2000);
}

}  // namespace

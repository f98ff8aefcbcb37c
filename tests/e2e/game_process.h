#pragma once
// The real quizbolt executable, driven through its control channel on standard input: headless,
// or in a window on the display that env names.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/child_process.h"

namespace e2e {

// The game executable of this build.
std::string GameBinary();

// Which executable runs, and where.
struct Launch {
    std::string binary = GameBinary();
    std::string workingDir;  // empty: this process's
    std::vector<std::string> env;
    bool window = false;  // a window in real time instead of headless frames of 0.01 s
};

class GameProcess {
public:
    // Headless at 100 frames per game second (or in a window), with the development ads answering
    // as adsMode.
    GameProcess(const std::string& dataDir, const std::string& adsMode, std::vector<std::string> extraArgs = {},
                const Launch& launch = {});
    ~GameProcess();

    // One control command and its one-line answer ("" when none came).
    std::string Do(const std::string& command);
    // Runs frames; false when the game did not confirm them.
    bool Frames(int n);
    // The text of PAGE.path, or "" with the game's error kept in lastError().
    std::string Text(const std::string& path);
    std::string Tree(const std::string& pageOrPath);
    bool Click(const std::string& path);
    bool Key(const std::string& key);
    bool PageOpen(const std::string& page);
    nlohmann::json Settings();
    // Quits through the channel; the exit status.
    int Quit();
    // Ends the process at once, as a power cut or a kill would.
    void Kill();
    // Sends signal (the input stays open, so the game is waiting for a command); the exit status.
    int Signal(int signal);

    // The last log line containing text, or "".
    std::string LastLogLine(const std::string& text);
    // Log lines whose text (after the level) is line.
    int LogCount(const std::string& line);
    std::string log() { return child_.errorText(); }
    pid_t pid() const { return child_.pid(); }
    const std::string& lastError() const { return lastError_; }

private:
    testing_support::ChildProcess child_;
    std::string lastError_;
};

// The shipped resources (or a copy of them at source) packed by quizbolt-pack into folder, as
// a resource server holds them, as that release.
void PackShippedContent(const std::string& folder, const std::string& source = {}, long long release = 1);

// Runs frames until the page is open; false when it did not open within maxFrames.
bool WaitForPage(GameProcess& g, const std::string& page, int maxFrames = 300);
// Judges the competition question on screen, rightly or wrongly, by what the game logged about it.
bool Judge(GameProcess& g, bool correctly);

}  // namespace e2e

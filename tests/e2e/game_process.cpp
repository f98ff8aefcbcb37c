/*
 * Runs the game as a child process and drives it in lines: Do writes a command to its input and
 * reads one line back, so answers pair up with commands by order alone. The wrappers compare the
 * opening words of that answer, or the whole of it, and turn it into a bool, a text or JSON. The
 * log travels apart from the answers, as the child's error text, and Judge combines the two: it
 * reads the question from the log and answers it with a click.
 */
#include "e2e/game_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "support/harness.h"

namespace e2e {

std::string GameBinary() { return testing_support::BuildDir() + "/src/app/quizbolt"; }

namespace {
std::vector<std::string> Args(const std::string& dataDir, const std::string& adsMode, std::vector<std::string> extra,
                              bool window) {
    std::vector<std::string> args = {"--data-dir", dataDir, "--ads", adsMode, "--control", "-"};
    // Without a window a frame is a fixed 0.01 s, so Frames(200) is two game seconds however long
    // it really takes.
    if (!window) args.insert(args.begin(), {"--headless", "--dt", "0.01"});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}
}  // namespace

GameProcess::GameProcess(const std::string& dataDir, const std::string& adsMode, std::vector<std::string> extraArgs,
                         const Launch& launch)
    : child_(launch.binary, Args(dataDir, adsMode, std::move(extraArgs), launch.window), launch.env, launch.workingDir) {}

GameProcess::~GameProcess() {
    if (child_.started()) child_.CloseInput();
}

std::string GameProcess::Do(const std::string& command) {
    child_.Write(command + "\n");
    // A missing answer becomes "", which matches no expected reply, so Frames, Click and Key then
    // return false.
    std::string answer = child_.ReadLine().value_or("");
    // A later success does not clear the kept error.
    if (answer.starts_with("error")) lastError_ = answer;
    return answer;
}

bool GameProcess::Frames(int n) { return Do("frames " + std::to_string(n)) == "ok frames " + std::to_string(n); }

std::string GameProcess::Text(const std::string& path) {
    std::string answer = Do("text " + path);
    return answer.starts_with("text ") ? answer.substr(5) : "";
}

std::string GameProcess::Tree(const std::string& pageOrPath) {
    std::string answer = Do("tree " + pageOrPath);
    return answer.starts_with("tree ") ? answer.substr(5) : "";
}

bool GameProcess::Click(const std::string& path) { return Do("click " + path) == "ok click " + path; }

bool GameProcess::Key(const std::string& key) { return Do("key " + key) == "ok key " + key; }

// A refused tree command also reads as "", so a page the game will not describe counts as closed.
bool GameProcess::PageOpen(const std::string& page) { return !Tree(page).empty(); }

nlohmann::json GameProcess::Settings() {
    std::string answer = Do("settings");
    if (!answer.starts_with("settings ")) return nullptr;
    // With exceptions off, malformed JSON gives a discarded value, while a refused command gives
    // null above.
    return nlohmann::json::parse(answer.substr(9), nullptr, false);
}

int GameProcess::Quit() {
    Do("quit");
    child_.CloseInput();
    return child_.Wait();
}

void GameProcess::Kill() {
    child_.Kill(SIGKILL);
    child_.Wait();
}

int GameProcess::Signal(int signal) {
    child_.Kill(signal);
    return child_.Wait(std::chrono::seconds(20));
}

std::string GameProcess::LastLogLine(const std::string& text) {
    const std::string& all = child_.errorText();
    size_t at = all.rfind(text);
    if (at == std::string::npos) return "";
    // In "a\nb X\nc" a search for X finds 4, the newline before it is at 1 and the one after at 5,
    // so "b X" is returned.
    size_t begin = all.rfind('\n', at);
    begin = begin == std::string::npos ? 0 : begin + 1;
    size_t end = all.find('\n', at);
    return all.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

int GameProcess::LogCount(const std::string& line) {
    std::istringstream in(child_.errorText());
    int n = 0;
    for (std::string l; std::getline(in, l);) {
        size_t tag = l.find("] ");  // "[info] ", "[error] ", ...
        // For "[info] World paused" the tag is at 5 and the comparison starts at 7; the whole rest
        // must be equal, not just contain the line.
        n += l.starts_with("[") && tag != std::string::npos && l.compare(tag + 2, std::string::npos, line) == 0;
    }
    return n;
}

bool WaitForPage(GameProcess& g, const std::string& page, int maxFrames) {
    for (int done = 0; done <= maxFrames; done += 10) {
        if (g.PageOpen(page)) return true;
        if (!g.Frames(10)) return false;
    }
    return false;
}

bool Judge(GameProcess& g, bool correctly) {
    std::string line = g.LastLogLine("m_questionData:");
    if (line.empty()) return false;
    bool proposedIsRight = line.ends_with("m_questionData:True");
    // A question logged as False with correctly set gives false here, so btn_error is clicked.
    bool tapRight = proposedIsRight == correctly;
    return g.Click(tapRight ? "GamePlay.btn_right" : "GamePlay.btn_error") && g.Frames(2);
}

void PackShippedContent(const std::string& folder, const std::string& source, long long release) {
    const std::filesystem::path shipped = testing_support::SourceResources();
    testing_support::ChildProcess pack(testing_support::BuildDir() + "/tools/pack/quizbolt-pack",
                                       {source.empty() ? shipped.string() : source,
                                        (shipped.parent_path() / "tools/pack/bundlemap.json").string(),
                                        folder + "/AssetsResources/Win", "--platform", "Win", "--release",
                                        std::to_string(release)});
    // A failed assertion returns from this function only; the calling test runs on unless it
    // checks for the failure.
    ASSERT_EQ(pack.Wait(), 0) << pack.errorText();
}

}  // namespace e2e

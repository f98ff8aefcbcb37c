#pragma once
// The game's side of the hotfix scripts' Lua environment. The environment lives in a child
// process, the Lua host (quizbolt-lua, next to the game's executable), so that nothing a
// script does can hang, crash or exhaust the game: each script gets a wall-clock deadline,
// after which the host is killed, and the host bounds its own CPU time and memory. What a
// script does through the table "quizbolt" (lua_sandbox.h) comes back as messages, applied here
// in order while it runs; what it logs is written as one line. Each script runs in an
// environment of its own (lua_sandbox.h); a host that was stopped is started anew for the next
// script. The host starts with an empty environment: none of the game's variables (its keys
// among them) reach it.
//
// A script runs to its end (or its deadline) before DoString returns, as a script run in
// process would.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "engine/content_limits.h"

namespace content {

class LuaEnv {
public:
    LuaEnv() = default;
    ~LuaEnv();
    LuaEnv(const LuaEnv&) = delete;
    LuaEnv& operator=(const LuaEnv&) = delete;

    using Clock = std::chrono::steady_clock;

    // Runs text as one text chunk named chunkName, stopped after kSecondsPerScript or at
    // budgetEnd, whichever comes first. A syntax or run-time error, a script stopped and a
    // host that cannot start are each an error line naming script; the environment stays
    // usable. False on such an error.
    bool DoString(const std::string& text, const std::string& chunkName, const std::string& script,
                  Clock::time_point budgetEnd = Clock::time_point::max());

    // Starts the host now when none lives, so that its own start (an exec and an interpreter)
    // goes on while the caller prepares the first script. A host that cannot start is named by
    // that script, as before.
    void Prepare();

    // Chunks the host has run to an answer (its end or an error of the script's), since this
    // environment was made.
    std::size_t chunksRun() const { return chunksRun_; }
    // The host process while it lives, else -1.
    pid_t hostPid() const { return pid_; }

    static constexpr double kSecondsPerScript = engine::limits::kScriptSeconds;
    // What one script may send back (log lines and events) before it is stopped.
    static constexpr std::size_t kOutputBytes = engine::limits::kScriptOutputBytes;

    // The host executable: "quizbolt-lua" next to the running executable, else the one of the
    // build tree.
    static std::string HostPath();

private:
    enum class Outcome { Ok, Failed, NotStarted, HostGone };
    Outcome Exchange(const std::string& text, const std::string& chunkName, Clock::time_point budgetEnd,
                     std::string& error);
    bool Start(std::string& error);
    // Kills the host and waits for it; a reason for the error line.
    std::string Stop();

    pid_t pid_ = -1;
    int socket_ = -1;
    std::size_t chunksRun_ = 0;
};

}  // namespace content

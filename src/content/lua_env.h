#pragma once
// The game's side of the hotfix scripts' Lua environment. The environment lives in a child
// process, the Lua host (quizbolt-lua, next to the game's executable), so that nothing a
// script does can hang, crash or exhaust the game: each script gets a wall-clock deadline,
// after which the host is killed, and the host bounds its own CPU time and memory. What a
// script does through the table "quizbolt" (lua_sandbox.h) comes back as messages, applied here
// in order while it runs. Globals stay from one script to the next while the host lives; a
// host that was stopped is started anew, empty, for the next script.
//
// A script runs to its end (or its deadline) before DoString returns, as a script run in
// process would.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace content {

class LuaEnv {
public:
    LuaEnv() = default;
    ~LuaEnv();
    LuaEnv(const LuaEnv&) = delete;
    LuaEnv& operator=(const LuaEnv&) = delete;

    // Runs text as one text chunk named chunkName. A syntax or run-time error, a script past
    // its deadline and a host that cannot start are each an error line naming script; the
    // environment stays usable. False on such an error.
    bool DoString(const std::string& text, const std::string& chunkName, const std::string& script);

    static constexpr double kSecondsPerScript = 2.0;
    // What one script may send back (log lines and events) before it is stopped.
    static constexpr std::size_t kOutputBytes = std::size_t{1} << 20;

    // The host executable: "quizbolt-lua" next to the running executable, else the one of the
    // build tree.
    static std::string HostPath();

private:
    enum class Outcome { Ok, Failed, NotStarted, HostGone };
    Outcome Exchange(const std::string& text, const std::string& chunkName, std::string& error);
    bool Start(std::string& error);
    // Kills the host and waits for it; a reason for the error line.
    std::string Stop();

    pid_t pid_ = -1;
    int socket_ = -1;
};

}  // namespace content

#pragma once
// The process's Lua environment for hotfix scripts, a sandbox: scripts can arrive from a
// remote server, so they get the base library without file or bytecode loading (no dofile,
// no loadfile; load takes text only), string, table, math, utf8 and coroutine, and no io,
// os, package or debug. What they reach of the game is the table "quizbolt":
//
//   quizbolt.log(text), quizbolt.warn(text), quizbolt.error(text)   engine log lines
//   quizbolt.send_event(name)                                        a global event, no payload
//   quizbolt.get_seconds(mode), quizbolt.set_seconds(mode, seconds)  countdown per question;
//                                                                    mode "judgement" or "keypad"
//   quizbolt.version                                                 the application's version
//
// print writes an info line. A run is cut off after a bound of executed instructions and
// the environment's memory is bounded, so a faulty script cannot hang or exhaust the game.
#include <cstddef>
#include <string>

struct lua_State;
struct lua_Debug;

namespace content {

class LuaEnv {
public:
    LuaEnv();
    ~LuaEnv();
    LuaEnv(const LuaEnv&) = delete;
    LuaEnv& operator=(const LuaEnv&) = delete;

    // Runs text as one text chunk named chunkName. A syntax or run-time error is an error
    // line naming script; the environment stays usable. False on such an error.
    bool DoString(const std::string& text, const std::string& chunkName, const std::string& script);

    static constexpr std::size_t kMemoryLimit = 64u << 20;
    static constexpr long kInstructionLimit = 100'000'000;

private:
    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
    static void CountHook(lua_State* L, lua_Debug* ar);
    lua_State* L_ = nullptr;
    std::size_t used_ = 0;
    long executed_ = 0;
};

}  // namespace content

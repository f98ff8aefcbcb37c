#pragma once
// The Lua environment of the hotfix scripts, as it runs inside the Lua host process (see
// lua_env.h for the game's side). Scripts can arrive from a remote server, so they get the
// base library without file or bytecode loading (no dofile, no loadfile; load takes text
// only), string, table, math, utf8 and coroutine, and no io, os, package or debug. What they
// reach of the game is the table "quizbolt":
//
//   quizbolt.log(text), quizbolt.warn(text), quizbolt.error(text)   engine log lines
//   quizbolt.send_event(name)                                        a global event, no payload
//   quizbolt.get_seconds(mode), quizbolt.set_seconds(mode, seconds)  countdown per question;
//                                                                    mode "judgement" or "keypad"
//   quizbolt.version                                                 the application's version
//
// print writes an info line. Each call becomes a message to the game, which applies it.
// Each script runs in an environment of its own: its globals end with it, and the shared
// libraries (string, table, math, utf8, coroutine, quizbolt) are read-only proxies, so nothing
// one script does reaches a later one. The string metatable cannot be read or changed, string
// methods come from a copy of the library that scripts cannot reach, finalizers (__gc) are
// refused, and collectgarbage only collects and counts. Memory is bounded here; time is
// bounded by the game, which stops the whole process.
#include <cstddef>
#include <functional>
#include <string>

#include "content/lua_wire.h"
#include "engine/content_limits.h"

struct lua_State;

namespace content {

class LuaSandbox {
public:
    using Send = std::function<void(const lua_wire::Message&)>;
    explicit LuaSandbox(Send send);
    ~LuaSandbox();
    LuaSandbox(const LuaSandbox&) = delete;
    LuaSandbox& operator=(const LuaSandbox&) = delete;

    // Runs text as one text chunk; empty when it ran to its end, else the reason it failed.
    std::string Run(const std::string& text, const std::string& chunkName);

    static constexpr std::size_t kMemoryLimit = engine::limits::kScriptMemoryBytes;

private:
    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
    lua_State* L_ = nullptr;
    std::size_t used_ = 0;
    Send send_;
};

}  // namespace content

#include "content/lua_sandbox.h"

#include <lua.hpp>

#include <cstdlib>
#include <cstring>

#include "content/hotfix_settings.h"
#include "engine/application.h"
#include "engine/events.h"
#include "engine/log.h"

namespace content {
namespace {

constexpr int kHookEvery = 1000;

LuaEnv*& Self(lua_State* L) { return *static_cast<LuaEnv**>(lua_getextraspace(L)); }

std::string Text(lua_State* L, int index) {
    std::size_t len = 0;
    const char* s = luaL_tolstring(L, index, &len);
    std::string out(s, len);
    lua_pop(L, 1);
    return out;
}

template <engine::LogType type>
int LogFn(lua_State* L) {
    engine::Log::Write(type, Text(L, 1));
    return 0;
}

int Print(lua_State* L) {
    std::string line;
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) line += (i > 1 ? "\t" : "") + Text(L, i);
    engine::Log::Info(line);
    return 0;
}

int SendEvent(lua_State* L) {
    std::string name = luaL_checkstring(L, 1);
    engine::EventDispatcher::Send(name);
    return 0;
}

QuizMode CheckMode(lua_State* L, int index) {
    static const char* const names[] = {"judgement", "keypad", nullptr};
    return static_cast<QuizMode>(luaL_checkoption(L, index, nullptr, names));
}

int GetSeconds(lua_State* L) {
    lua_pushnumber(L, HotfixSettings::SecondsPerQuestion(CheckMode(L, 1)));
    return 1;
}

int SetSeconds(lua_State* L) {
    QuizMode mode = CheckMode(L, 1);
    auto seconds = static_cast<float>(luaL_checknumber(L, 2));
    if (!HotfixSettings::SetSecondsPerQuestion(mode, seconds))
        return luaL_error(L, "seconds per question must lie between 0.5 and 600");
    return 0;
}

// load with the mode forced to text: a binary chunk could break the interpreter's checks.
int TextOnlyLoad(lua_State* L) {
    int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    if (n >= 2) lua_pushvalue(L, 2);
    else lua_pushnil(L);
    lua_pushliteral(L, "t");
    int args = 3;
    if (n >= 4) {
        lua_pushvalue(L, 4);
        ++args;
    }
    lua_call(L, args, LUA_MULTRET);
    return lua_gettop(L) - n;
}

void OpenLibraries(lua_State* L) {
    const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},         {LUA_STRLIBNAME, luaopen_string},
                             {LUA_TABLIBNAME, luaopen_table},   {LUA_MATHLIBNAME, luaopen_math},
                             {LUA_UTF8LIBNAME, luaopen_utf8},   {LUA_COLIBNAME, luaopen_coroutine}};
    for (const luaL_Reg& lib : libs) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    lua_getglobal(L, "load");
    lua_pushcclosure(L, TextOnlyLoad, 1);
    lua_setglobal(L, "load");
    lua_pushcfunction(L, Print);
    lua_setglobal(L, "print");

    const luaL_Reg api[] = {{"log", LogFn<engine::LogType::Info>},
                            {"warn", LogFn<engine::LogType::Warning>},
                            {"error", LogFn<engine::LogType::Error>},
                            {"send_event", SendEvent},
                            {"get_seconds", GetSeconds},
                            {"set_seconds", SetSeconds},
                            {nullptr, nullptr}};
    luaL_newlib(L, api);
    lua_pushstring(L, engine::Application::version().c_str());
    lua_setfield(L, -2, "version");
    lua_setglobal(L, "quizbolt");
}

}  // namespace

void* LuaEnv::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize) {
    auto* env = static_cast<LuaEnv*>(self);
    if (!block) oldSize = 0;  // then oldSize tells the kind of object
    if (newSize == 0) {
        std::free(block);
        env->used_ -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && env->used_ - oldSize + newSize > kMemoryLimit) return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown) env->used_ = env->used_ - oldSize + newSize;
    return grown;
}

void LuaEnv::CountHook(lua_State* L, lua_Debug*) {
    LuaEnv* env = Self(L);
    env->executed_ += kHookEvery;
    if (env->executed_ > kInstructionLimit) luaL_error(L, "the script ran too long and was stopped");
}

LuaEnv::LuaEnv() {
    L_ = lua_newstate(&LuaEnv::Allocate, this);
    if (!L_) {
        engine::Log::Error("the Lua environment could not be created");
        return;
    }
    Self(L_) = this;
    lua_atpanic(L_, [](lua_State* L) {
        engine::Log::Error(std::string("Lua panic: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?"));
        std::abort();  // the interpreter cannot go on; unreachable from protected calls
        return 0;
    });
    lua_pushcfunction(L_, [](lua_State* L) {
        OpenLibraries(L);
        return 0;
    });
    if (lua_pcall(L_, 0, 0, 0) != LUA_OK) {
        engine::Log::Error(std::string("the Lua environment could not be set up: ") + lua_tostring(L_, -1));
        lua_close(L_);
        L_ = nullptr;
        return;
    }
    lua_sethook(L_, &LuaEnv::CountHook, LUA_MASKCOUNT, kHookEvery);
}

LuaEnv::~LuaEnv() {
    if (L_) lua_close(L_);
}

bool LuaEnv::DoString(const std::string& text, const std::string& chunkName, const std::string& script) {
    if (!L_) {
        engine::Log::Error("Lua hotfix script " + script + " not run: no Lua environment");
        return false;
    }
    executed_ = 0;
    int status = luaL_loadbufferx(L_, text.data(), text.size(), chunkName.c_str(), "t");
    if (status == LUA_OK) status = lua_pcall(L_, 0, 0, 0);
    if (status != LUA_OK) {
        const char* why = lua_tostring(L_, -1);
        engine::Log::Error("Lua hotfix script " + script + " failed: " + (why ? why : "unknown error"));
        lua_pop(L_, 1);
        return false;
    }
    return true;
}

}  // namespace content

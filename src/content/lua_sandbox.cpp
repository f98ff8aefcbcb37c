#include "content/lua_sandbox.h"

#include <lua.hpp>

#include <cstdlib>

#include "content/hotfix_settings.h"
#include "engine/application.h"

namespace content {
namespace {

using lua_wire::Kind;

// Lua copies the main thread's extra space into each new coroutine, so functions called from a
// coroutine find the same callback.
LuaSandbox::Send& SendOf(lua_State* L) { return **static_cast<LuaSandbox::Send**>(lua_getextraspace(L)); }

std::string Text(lua_State* L, int index) {
    std::size_t len = 0;
    // Converts values of other types too, honouring __tostring, and pushes the result. The text is
    // copied with its length, which keeps embedded zero bytes, before the pop lets Lua collect it.
    const char* s = luaL_tolstring(L, index, &len);
    std::string out(s, len);
    lua_pop(L, 1);
    return out;
}

template <Kind kind>
int LogFn(lua_State* L) {
    SendOf(L)({kind, {Text(L, 1)}});
    return 0;
}

int Print(lua_State* L) {
    std::string line;
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) {
        if (i > 1) line += '\t';
        line += Text(L, i);
    }
    SendOf(L)({Kind::Info, {line}});
    return 0;
}

int SendEvent(lua_State* L) {
    SendOf(L)({Kind::Event, {luaL_checkstring(L, 1)}});
    return 0;
}

// An index in this list is cast to QuizMode and back, so the order has to follow that enum. The
// null entry ends the list for luaL_checkoption.
const char* const kModes[] = {"judgement", "keypad", nullptr};

QuizMode CheckMode(lua_State* L, int index) { return static_cast<QuizMode>(luaL_checkoption(L, index, nullptr, kModes)); }

int GetSeconds(lua_State* L) {
    lua_pushnumber(L, HotfixSettings::SecondsPerQuestion(CheckMode(L, 1)));
    return 1;
}

int SetSeconds(lua_State* L) {
    QuizMode mode = CheckMode(L, 1);
    auto seconds = static_cast<float>(luaL_checknumber(L, 2));
    // Set here first, so that get_seconds in the same script sees the new value. A refused value
    // raises a Lua error before any message is sent.
    if (!HotfixSettings::SetSecondsPerQuestion(mode, seconds))
        return luaL_error(L, "seconds per question must lie between 0.5 and 600");
    SendOf(L)({Kind::Seconds, {kModes[static_cast<int>(mode)], lua_wire::SecondsText(seconds)}});
    return 0;
}

// load with the mode forced to text (a binary chunk could break the interpreter's checks)
// and, unless the caller names one, the calling script's own environment rather than the
// state's globals. Upvalues: the library's load, the script's environment.
int TextOnlyLoad(lua_State* L) {
    int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    if (n >= 2) lua_pushvalue(L, 2);
    else lua_pushnil(L);
    lua_pushliteral(L, "t");
    lua_pushvalue(L, n >= 4 ? 4 : lua_upvalueindex(2));
    lua_call(L, 4, LUA_MULTRET);
    return lua_gettop(L) - n;
}

// setmetatable without finalizers: a __gc would run inside whichever later script the
// collector happens to interrupt. The look-up is raw, as the collector's own is: an __index
// met on the way could add the field after the check.
int SetMetatableWithoutGc(lua_State* L) {
    lua_settop(L, 2);
    if (lua_istable(L, 2)) {
        lua_pushliteral(L, "__gc");
        if (lua_rawget(L, 2) != LUA_TNIL) return luaL_error(L, "finalizers (__gc) are not allowed in hotfix scripts");
        lua_pop(L, 1);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 2, 1);
    return 1;
}

// collectgarbage without the options that change the collector for every later script.
int CollectGarbage(lua_State* L) {
    static const char* const kAllowed[] = {"collect", "count", "step", nullptr};
    int option = luaL_checkoption(L, 1, "collect", kAllowed);
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushstring(L, kAllowed[option]);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

// String methods from a copy of the library, and a metatable that reads as false.
void SealStrings(lua_State* L) {
    lua_getglobal(L, LUA_STRLIBNAME);
    lua_newtable(L);
    lua_pushnil(L);
    while (lua_next(L, -3)) {
        // lua_next needs its key back for the next step. The key is therefore duplicated and the
        // stack turned to key, key, value, of which lua_rawset takes the upper two.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -4);
    }
    // Strings share one metatable, so any string leads to it. With "__index" on the copy, a script
    // that changes the global string table leaves calls such as s:upper() as they were.
    lua_pushliteral(L, "");
    lua_getmetatable(L, -1);
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "__index");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 4);
}

// The state's own globals hold the libraries as opened; no script reaches them. Each script
// gets an environment of its own (MakeEnvironment) that sees them through read-only proxies.
void OpenLibraries(lua_State* L) {
    const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},         {LUA_STRLIBNAME, luaopen_string},
                             {LUA_TABLIBNAME, luaopen_table},   {LUA_MATHLIBNAME, luaopen_math},
                             {LUA_UTF8LIBNAME, luaopen_utf8},   {LUA_COLIBNAME, luaopen_coroutine}};
    for (const luaL_Reg& lib : libs) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    lua_getglobal(L, "setmetatable");
    lua_pushcclosure(L, SetMetatableWithoutGc, 1);
    lua_setglobal(L, "setmetatable");
    lua_getglobal(L, "collectgarbage");
    lua_pushcclosure(L, CollectGarbage, 1);
    lua_setglobal(L, "collectgarbage");
    lua_pushcfunction(L, Print);
    lua_setglobal(L, "print");
    SealStrings(L);

    const luaL_Reg api[] = {{"log", LogFn<Kind::Info>},
                            {"warn", LogFn<Kind::Warning>},
                            {"error", LogFn<Kind::Error>},
                            {"send_event", SendEvent},
                            {"get_seconds", GetSeconds},
                            {"set_seconds", SetSeconds},
                            {nullptr, nullptr}};
    luaL_newlib(L, api);
    lua_pushstring(L, engine::Application::version().c_str());
    lua_setfield(L, -2, "version");
    lua_setglobal(L, "quizbolt");
}

// Upvalue: the library's name.
int RefuseChange(lua_State* L) {
    return luaL_error(L, "%s is read-only in hotfix scripts", lua_tostring(L, lua_upvalueindex(1)));
}

// pairs over a proxy walks the library without handing it out. Upvalue: the library.
int NextInLibrary(lua_State* L) {
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 2);
    if (lua_next(L, 2)) return 2;
    lua_pushnil(L);
    return 1;
}

int PairsOfLibrary(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushcclosure(L, NextInLibrary, 1);
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    return 3;
}

// Pushes a read-only proxy of the global library name.
void PushReadOnly(lua_State* L, const char* name) {
    lua_newtable(L);
    lua_createtable(L, 0, 4);
    lua_getglobal(L, name);
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "__index");
    lua_pushcclosure(L, PairsOfLibrary, 1);
    lua_setfield(L, -2, "__pairs");
    lua_pushstring(L, name);
    lua_pushcclosure(L, RefuseChange, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
}

// A fresh environment for one script: the base functions (its own copies of the names, so
// replacing one changes only this script), the shared libraries read-only, _G itself.
int MakeEnvironment(lua_State* L) {
    static const char* const kBase[] = {"assert",   "collectgarbage", "error",  "getmetatable", "ipairs",
                                        "next",     "pairs",          "pcall",  "print",        "rawequal",
                                        "rawget",   "rawlen",         "rawset", "select",       "setmetatable",
                                        "tonumber", "tostring",       "type",   "xpcall",       "_VERSION"};
    static const char* const kShared[] = {LUA_STRLIBNAME,  LUA_TABLIBNAME, LUA_MATHLIBNAME,
                                          LUA_UTF8LIBNAME, LUA_COLIBNAME,  "quizbolt"};
    lua_newtable(L);
    for (const char* name : kBase) {
        lua_getglobal(L, name);
        lua_setfield(L, -2, name);
    }
    for (const char* name : kShared) {
        PushReadOnly(L, name);
        lua_setfield(L, -2, name);
    }
    lua_getglobal(L, "load");
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, TextOnlyLoad, 2);
    lua_setfield(L, -2, "load");
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "_G");
    return 1;
}

}  // namespace

void* LuaSandbox::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize) {
    auto* sandbox = static_cast<LuaSandbox*>(self);
    if (!block) oldSize = 0;  // then oldSize tells the kind of object
    if (newSize == 0) {
        std::free(block);
        sandbox->used_ -= oldSize;
        return nullptr;
    }
    // Only growth can be refused, since Lua relies on shrinking to succeed. With 1000 bytes in
    // use, growing a block from 100 to 150 is tested as 1050. On a null result Lua collects
    // garbage and retries, then raises a memory error.
    if (newSize > oldSize && sandbox->used_ - oldSize + newSize > kMemoryLimit) return nullptr;
    void* grown = std::realloc(block, newSize);
    // A failed realloc leaves the old block valid, so the count stays as it was.
    if (grown) sandbox->used_ = sandbox->used_ - oldSize + newSize;
    return grown;
}

LuaSandbox::LuaSandbox(Send send) : send_(std::move(send)) {
    // The state keeps the address of this object, and of send_ below, so the sandbox has to stay
    // where it was built.
    L_ = lua_newstate(&LuaSandbox::Allocate, this);
    if (!L_) return;
    *static_cast<Send**>(lua_getextraspace(L_)) = &send_;
    lua_atpanic(L_, [](lua_State*) -> int { std::abort(); });  // unreachable from protected calls
    // Opening libraries allocates and can raise an error. Inside lua_pcall that becomes a status;
    // outside it would reach the panic handler and abort.
    lua_pushcfunction(L_, [](lua_State* L) {
        OpenLibraries(L);
        return 0;
    });
    if (lua_pcall(L_, 0, 0, 0) != LUA_OK) {
        lua_close(L_);
        L_ = nullptr;
    }
}

LuaSandbox::~LuaSandbox() {
    if (L_) lua_close(L_);
}

std::string LuaSandbox::Run(const std::string& text, const std::string& chunkName) {
    if (!L_) return "the Lua environment could not be set up";
    lua_pushcfunction(L_, MakeEnvironment);
    int status = lua_pcall(L_, 0, 1, 0);
    if (status == LUA_OK) {
        status = luaL_loadbufferx(L_, text.data(), text.size(), chunkName.c_str(), "t");
        if (status == LUA_OK) {
            lua_rotate(L_, -2, 1);
            lua_setupvalue(L_, -2, 1);  // a main chunk's one upvalue is its _ENV
            status = lua_pcall(L_, 0, 0, 0);
        } else {
            lua_remove(L_, -2);
        }
    }
    if (status == LUA_OK) return {};
    const char* why = lua_tostring(L_, -1);
    std::string reason = why ? why : "unknown error";
    lua_pop(L_, 1);
    return reason;
}

}  // namespace content

/*
 * Builds a Lua state with a reduced set of libraries and the table "quizbolt", and runs text
 * chunks in it. Script calls leave through one Send callback, whose address sits in the state's
 * extra space, so the C functions need no global variable. The state takes its memory from an
 * allocator that counts bytes against a limit. A failed setup leaves no state, which Run then
 * reports as its error text. Globals last from one Run to the next.
 */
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

// load with the mode forced to text: a binary chunk could break the interpreter's checks.
int TextOnlyLoad(lua_State* L) {
    int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    if (n >= 2) lua_pushvalue(L, 2);
    else lua_pushnil(L);
    lua_pushliteral(L, "t");
    int args = 3;
    // Passed on only when given, because load takes an explicit nil here as the environment
    // instead of the default globals. load(s, "x") thus forwards three values: s, "x" and "t".
    if (n >= 4) {
        lua_pushvalue(L, 4);
        ++args;
    }
    lua_call(L, args, LUA_MULTRET);
    // The call has consumed the function and its arguments, so whatever lies above the n original
    // values is a result: one for a loaded chunk, two (nil and a message) for a failed one.
    return lua_gettop(L) - n;
}

// setmetatable without finalizers: a __gc would run inside whichever later script the
// collector happens to interrupt.
int SetMetatableWithoutGc(lua_State* L) {
    // Lua marks an object for finalization when its metatable is set, and only if __gc is present
    // then, so the field is looked up at this moment. Even a false value is refused.
    if (lua_istable(L, 2) && lua_getfield(L, 2, "__gc") != LUA_TNIL)
        return luaL_error(L, "finalizers (__gc) are not allowed in hotfix scripts");
    // Drops the looked-up field and surplus arguments, and fills a missing one with nil.
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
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

void OpenLibraries(lua_State* L) {
    const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},         {LUA_STRLIBNAME, luaopen_string},
                             {LUA_TABLIBNAME, luaopen_table},   {LUA_MATHLIBNAME, luaopen_math},
                             {LUA_UTF8LIBNAME, luaopen_utf8},   {LUA_COLIBNAME, luaopen_coroutine}};
    for (const luaL_Reg& lib : libs) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    // The loaders that read files are removed. load and setmetatable are replaced by wrappers that
    // keep the original as upvalue 1.
    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    lua_getglobal(L, "load");
    lua_pushcclosure(L, TextOnlyLoad, 1);
    lua_setglobal(L, "load");
    lua_getglobal(L, "setmetatable");
    lua_pushcclosure(L, SetMetatableWithoutGc, 1);
    lua_setglobal(L, "setmetatable");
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
    int status = luaL_loadbufferx(L_, text.data(), text.size(), chunkName.c_str(), "t");
    // A failed load skips the call. Either failure leaves exactly one error value on the stack,
    // which is popped below.
    if (status == LUA_OK) status = lua_pcall(L_, 0, 0, 0);
    if (status == LUA_OK) return {};
    // Null when the error value is neither a string nor a number, as after error({}). The text is
    // copied before the pop, while Lua still holds it.
    const char* why = lua_tostring(L_, -1);
    std::string reason = why ? why : "unknown error";
    lua_pop(L_, 1);
    return reason;
}

}  // namespace content

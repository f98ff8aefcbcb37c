#include "content/lua_env.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "content/hotfix_settings.h"
#include "content/lua_wire.h"
#include "engine/events.h"
#include "engine/log.h"
#include "helpers/text_lines.h"

namespace content {
namespace {

using lua_wire::Kind;
using Clock = LuaEnv::Clock;

// What the host's environment holds: the sanitizers' options in builds that have them, and
// nothing else.
std::vector<std::string> HostEnvironment() {
    std::vector<std::string> kept;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) kept.push_back(std::string(name) + "=" + value);
    return kept;
}

// send may accept only part of the bytes, so the loop goes on from there. MSG_NOSIGNAL turns a
// write to a closed peer into an error return; without it SIGPIPE would by default end the game.
bool SendAll(int socket, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void Apply(const lua_wire::Message& m) {
    const std::string first = m.fields.empty() ? std::string() : m.fields[0];
    switch (m.kind) {
        case Kind::Info: engine::Log::Info(helpers::OneLine(first)); break;
        case Kind::Warning: engine::Log::Warning(helpers::OneLine(first)); break;
        case Kind::Error: engine::Log::Error(helpers::OneLine(first)); break;
        case Kind::Event: engine::EventDispatcher::Send(first); break;
        case Kind::Seconds:
            if (auto seconds = m.fields.size() == 2 ? lua_wire::ParseSeconds(m.fields[1]) : std::nullopt)
                HotfixSettings::SetSecondsPerQuestion(first == "keypad" ? QuizMode::Keypad : QuizMode::Judgement, *seconds);
            break;
        default: break;
    }
}

}  // namespace

LuaEnv::~LuaEnv() { Stop(); }

std::string LuaEnv::HostPath() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto sibling = self.parent_path() / "quizbolt-lua";
        if (std::filesystem::exists(sibling, error)) return sibling.string();
    }
    return QUIZBOLT_LUA_HOST_BUILT;
}

void LuaEnv::Prepare() {
    std::string error;
    if (pid_ < 0) Start(error);
}

bool LuaEnv::Start(std::string& error) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        error = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
    std::string path = HostPath();
    char* argv[] = {path.data(), nullptr};
    std::vector<std::string> environment = HostEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    int failed = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pair[1]);
    if (failed) {
        close(pair[0]);
        pid_ = -1;
        error = path + ": " + std::strerror(failed);
        return false;
    }
    socket_ = pair[0];
    return true;
}

std::string LuaEnv::Stop() {
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
    if (pid_ < 0) return {};
    kill(pid_, SIGKILL);
    int status = 0;
    // Waiting reaps the child, so no zombie stays behind; a signal only restarts the wait.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // A host that had already ended keeps its own status despite the kill above. A crash is thus
    // named, while a host ended by SIGKILL gets the plain text at the end.
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        return std::string("the Lua host ended on ") + strsignal(WTERMSIG(status));
    if (WIFEXITED(status)) return "the Lua host ended (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    return "the Lua host ended";
}

LuaEnv::Outcome LuaEnv::Exchange(const std::string& text, const std::string& chunkName, Clock::time_point budgetEnd,
                                 std::string& error) {
    if (pid_ < 0 && !Start(error)) return Outcome::NotStarted;
    auto own = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kSecondsPerScript));
    const bool budgetFirst = budgetEnd < own;
    const auto deadline = budgetFirst ? budgetEnd : own;
    std::string run = lua_wire::Encode(
        {Kind::Run,
         {chunkName, text, lua_wire::SecondsText(HotfixSettings::SecondsPerQuestion(QuizMode::Judgement)),
          lua_wire::SecondsText(HotfixSettings::SecondsPerQuestion(QuizMode::Keypad))}});
    if (!SendAll(socket_, run)) {
        error = Stop();
        return Outcome::HostGone;
    }
    lua_wire::Reader reader(kOutputBytes + 64);
    std::size_t received = 0;
    char buffer[65536];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{socket_, POLLIN, 0};
        int ready = left > 0 ? poll(&p, 1, static_cast<int>(left)) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            Stop();
            error = budgetFirst ? "it was stopped when the hotfix scripts of this start had used their " +
                                    lua_wire::SecondsText(static_cast<float>(engine::limits::kScriptsSecondsPerStart)) +
                                    " seconds"
                              : "it ran longer than " + lua_wire::SecondsText(static_cast<float>(kSecondsPerScript)) +
                                    " seconds and was stopped";
            return Outcome::Failed;
        }
        ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = Stop();
            return Outcome::Failed;
        }
        received += static_cast<std::size_t>(n);
        if (received > kOutputBytes) {
            Stop();
            error = "it sent more than " + std::to_string(kOutputBytes) + " bytes of log lines and events and was stopped";
            return Outcome::Failed;
        }
        reader.Feed(buffer, static_cast<std::size_t>(n));
        std::string bad;
        while (auto message = reader.Next(bad)) {
            if (message->kind != Kind::Done) {
                Apply(*message);
                continue;
            }
            ++chunksRun_;
            if (message->fields.size() == 1 && message->fields[0] == "ok") return Outcome::Ok;
            error = message->fields.size() == 2 ? message->fields[1] : "unknown error";
            return Outcome::Failed;
        }
        if (!bad.empty()) {
            Stop();
            error = "the Lua host sent " + bad;
            return Outcome::Failed;
        }
    }
}

bool LuaEnv::DoString(const std::string& text, const std::string& chunkName, const std::string& script,
                      Clock::time_point budgetEnd) {
    std::string error;
    Outcome outcome = Exchange(text, chunkName, budgetEnd, error);
    if (outcome == Outcome::HostGone) outcome = Exchange(text, chunkName, budgetEnd, error);  // it ended while idle
    if (outcome == Outcome::NotStarted)
        engine::Log::Error(helpers::OneLine("Lua hotfix script " + script + " not run: the Lua host cannot be started (" +
                                            error + ")"));
    else if (outcome != Outcome::Ok)
        engine::Log::Error(helpers::OneLine("Lua hotfix script " + script + " failed: " + error));
    return outcome == Outcome::Ok;
}

}  // namespace content

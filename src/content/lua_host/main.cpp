// quizbolt-lua: the Lua host of the hotfix scripts (content/lua_env.h). It reads Run messages
// on standard input and answers each with the script's effects and Done on standard output.
// It dies with the game, and bounds its own memory and the CPU time of each script.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "content/hotfix_settings.h"
#include "content/lua_sandbox.h"
#include "content/lua_wire.h"
#include "engine/world.h"

// gcc names an address-sanitized build by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define QUIZBOLT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIZBOLT_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

using content::lua_wire::Kind;
using content::lua_wire::Message;

constexpr rlim_t kAddressSpace = rlim_t{1} << 30;
constexpr rlim_t kCpuSecondsPerScript = 5;
constexpr std::size_t kMaxRequest = std::size_t{64} << 20;

void WriteAll(const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = write(1, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(1);  // the game is gone
        done += static_cast<std::size_t>(n);
    }
}

void Send(const Message& message) { WriteAll(content::lua_wire::Encode(message)); }

// The CPU limit is the process's: each script gets a fresh allowance on top of what was used.
void AllowCpuForOneScript() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    rlimit cpu{static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + kCpuSecondsPerScript, RLIM_INFINITY};
    setrlimit(RLIMIT_CPU, &cpu);
}

void SetSeconds(content::QuizMode mode, const std::string& text) {
    if (auto seconds = content::lua_wire::ParseSeconds(text)) content::HotfixSettings::SetSecondsPerQuestion(mode, *seconds);
}

}  // namespace

int main() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1) return 1;
    close_range(3, ~0U, 0);  // the game's files and sockets are none of the host's business
#if !defined(QUIZBOLT_ADDRESS_SANITIZER)
    rlimit memory{kAddressSpace, kAddressSpace};  // sanitizers reserve far more address space
    setrlimit(RLIMIT_AS, &memory);
#endif
    engine::World world;  // holds the countdowns the scripts read and change
    content::LuaSandbox sandbox(Send);
    content::lua_wire::Reader reader(kMaxRequest);
    char buffer[65536];
    for (;;) {
        std::string bad;
        while (auto message = reader.Next(bad)) {
            if (message->kind != Kind::Run || message->fields.size() != 4) return 2;
            SetSeconds(content::QuizMode::Judgement, message->fields[2]);
            SetSeconds(content::QuizMode::Keypad, message->fields[3]);
            AllowCpuForOneScript();
            std::string why = sandbox.Run(message->fields[1], message->fields[0]);
            Send(why.empty() ? Message{Kind::Done, {"ok"}} : Message{Kind::Done, {"failed", why}});
        }
        if (!bad.empty()) return 2;
        ssize_t n = read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        reader.Feed(buffer, static_cast<std::size_t>(n));
    }
}

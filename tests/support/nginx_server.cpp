/*
 * Runs a private nginx process for as long as the object lives. The constructor picks a port,
 * writes a config into prefix_, spawns nginx and polls until the port accepts a connection; only
 * then is port_ set, which is what running() reports. The destructor stops the process, and the
 * access log is read from the prefix folder.
 */
#include "support/nginx_server.h"

#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

namespace {

// Binding port 0 makes the system choose a port. The socket is closed again so that nginx can bind
// that number; -1 means the bind failed.
int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// A completed connect is enough to show that something listens; no request is sent, so the access
// log gets no line from it.
bool Answers(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Workers run as the user who started nginx, so they read what that user's tests wrote (a
// master without the right to switch users ignores the line).
std::string UserName() {
    // getpwuid returns null for a user without an entry; otherwise the name is copied out of its
    // static storage.
    const passwd* user = ::getpwuid(::geteuid());
    return user ? user->pw_name : "nobody";
}

}  // namespace

NginxServer::NginxServer(const std::filesystem::path& root, const std::string& directives) {
    const int port = FreePort();
    const std::string p = prefix_.str();
    std::filesystem::create_directories(prefix_ / "logs");
    // With the daemon off, the spawned process stays the nginx master, so pid_ is the one to
    // signal and wait for. Logs, pid file and temporary paths lie under the prefix, where the
    // test's user can write.
    WriteFile(prefix_ / "nginx.conf",
              "daemon off;\nuser " + UserName() + ";\nworker_processes 1;\npid " + p + "/nginx.pid;\nerror_log " + p + "/logs/error.log;\n" +
                  "events { worker_connections 64; }\nhttp {\n  log_format sent '$request_uri $status $body_bytes_sent';\n" +
                  "  access_log " + p + "/logs/access.log sent;\n  client_body_temp_path " + p +
                  "/body;\n  proxy_temp_path " + p + "/proxy;\n  fastcgi_temp_path " + p +
                  "/fastcgi;\n  uwsgi_temp_path " + p + "/uwsgi;\n  scgi_temp_path " + p +
                  "/scgi;\n  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n    root " +
                  root.string() + ";\n    " + directives + "\n  }\n}\n");
    std::vector<std::string> argv = {"nginx", "-p", p, "-c", p + "/nginx.conf"};
    // The pointers lead into argv's strings, so argv must stay unchanged until the spawn; the null
    // ends the list.
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, "nginx", nullptr, nullptr, args.data(), environ) != 0) {
        pid_ = -1;
        return;
    }
    // Up to 250 tries 20 ms apart, about 5 seconds. If none succeeds, port_ stays -1 but pid_ is
    // kept, so the destructor still ends the process.
    for (int i = 0; i < 250; ++i) {
        if (Answers(port)) {
            port_ = port;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// SIGQUIT asks nginx to finish its open requests and exit. Waiting reaps the process and makes
// sure that it has ended before prefix_ is removed.
NginxServer::~NginxServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGQUIT);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

std::string NginxServer::AccessLog() const { return ReadFile(prefix_ / "logs/access.log"); }

std::string NginxServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace testing_support

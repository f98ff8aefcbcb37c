// quizbolt-ws-echo [PORT] [--tls CERT KEY]: the development WebSocket echo server for the
// "WSConsole" scene, on ws://127.0.0.1:PORT/web1/ws (default port 8080), or wss:// with the
// certificate and key (PEM files) given, until interrupted.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "ws_echo/echo_server.h"

namespace {

int Port(const std::string& arg) {
    try {
        size_t used = 0;
        int port = std::stoi(arg, &used);
        return used == arg.size() ? port : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string certificate, key;
    if (args.size() >= 3 && args[args.size() - 3] == "--tls") {
        certificate = args[args.size() - 2];
        key = args.back();
        args.resize(args.size() - 3);
    }
    int port = args.empty() ? 8080 : Port(args[0]);
    if (args.size() > 1 || port < 1 || port > 65535) {
        std::cerr << "usage: quizbolt-ws-echo [PORT] [--tls CERT KEY]   (a port from 1 to 65535; default 8080)\n";
        return 2;
    }
    // Blocked before the server thread starts, so only sigwait sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    ws_echo::EchoServer server;
    std::string error;
    if (!server.StartTls(port, certificate, key, error)) {
        std::cerr << "quizbolt-ws-echo: " << error << "\n";
        return 1;
    }
    std::cout << "echoing on " << server.Url(server.path()) << " (\"/close REASON\" closes with that reason; Ctrl-C stops)"
              << std::endl;
    int got = 0;
    sigwait(&stop, &got);
    return 0;
}

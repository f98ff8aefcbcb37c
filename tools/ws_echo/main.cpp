// quizbolt-ws-echo [PORT]: the development WebSocket echo server for the "WSConsole" scene,
// on ws://127.0.0.1:PORT/web1/ws (default port 8080), until interrupted.
#include <csignal>
#include <iostream>
#include <string>

#include "ws_echo/echo_server.h"

int main(int argc, char** argv) {
    std::string arg = argc > 1 ? argv[1] : "8080";
    int port = 0;
    try {
        size_t used = 0;
        port = std::stoi(arg, &used);
        if (used != arg.size()) port = 0;
    } catch (...) {
    }
    if (argc > 2 || port < 1 || port > 65535) {
        std::cerr << "usage: quizbolt-ws-echo [PORT]   (a port from 1 to 65535; default 8080)\n";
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
    if (!server.Start(port, error)) {
        std::cerr << "quizbolt-ws-echo: " << error << "\n";
        return 1;
    }
    std::cout << "echoing on " << server.Url(server.path()) << " (\"/close REASON\" closes with that reason; Ctrl-C stops)"
              << std::endl;
    int got = 0;
    sigwait(&stop, &got);
    return 0;
}

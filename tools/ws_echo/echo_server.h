#pragma once
// A development WebSocket echo server on 127.0.0.1: every text message comes back as it was
// sent; the message "/close REASON" makes the server close the connection with that reason
// (code 1000). An upgrade request for another path, or a plain HTTP request, is answered
// "404 Not Found". It answers from its own thread until it is stopped.
#include <memory>
#include <string>

namespace ws_echo {

class EchoServer {
public:
    explicit EchoServer(std::string path = "/web1/ws");
    ~EchoServer();  // stops
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port); false with the reason in error.
    bool Start(int port, std::string& error);
    int port() const { return port_; }
    // "ws://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;
    const std::string& path() const { return path_; }
    // Ends every connection and the listening; waits for the server thread.
    void Stop();

private:
    struct Impl;
    std::string path_;
    int port_ = 0;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ws_echo

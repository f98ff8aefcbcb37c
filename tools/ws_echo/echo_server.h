#pragma once
// A development WebSocket echo server on 127.0.0.1 (ws://, or wss:// with a certificate and
// key given): every text message comes back as it was sent. A few messages make it misbehave
// on purpose, as servers in the field do:
//   "/close REASON"       closes the connection with that reason (code 1000)
//   "/close-hold REASON"  sends that close frame but keeps the TCP connection open
//   "/reset"              resets the TCP connection
//   "/mute"               stops reading (a close frame from the client is never answered)
// An upgrade request for the path "/silent" is never answered; one for another path, or a
// plain HTTP request, is answered "404 Not Found". It answers from its own thread until it is
// stopped.
#include <atomic>
#include <memory>
#include <string>

namespace ws_echo {

class EchoServer {
public:
    explicit EchoServer(std::string path = "/web1/ws");
    ~EchoServer();  // stops
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port); false with the reason in error. With a
    // certificate and its key (PEM files) it speaks TLS.
    bool Start(int port, std::string& error);
    bool StartTls(int port, const std::string& certificateFile, const std::string& keyFile, std::string& error);
    int port() const { return port_; }
    // "ws://127.0.0.1:<port>" + path ("wss://" with TLS).
    std::string Url(const std::string& path) const;
    const std::string& path() const { return path_; }
    // TCP connections the server holds open now.
    int openConnections() const { return open_->load(); }
    // Ends every connection and the listening; waits for the server thread.
    void Stop();

private:
    struct Impl;
    std::string path_;
    int port_ = 0;
    bool tls_ = false;
    std::shared_ptr<std::atomic<int>> open_ = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ws_echo

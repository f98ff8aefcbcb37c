#pragma once
// A WebSocket client (ws:// and wss:// URLs) whose events arrive on the main thread. Its I/O
// runs on a thread of its own; a frame hook hands out the events that came since the last
// frame, one after another, so a handler may drop (destroy) the client.
//
// Opening (TCP, TLS, upgrade) must finish within the web settings' connect time-out. A wss://
// server is verified against the system's certificates, or those of the CA file when one is
// given, and must be the host the URL names; there is no way to skip the check. A close, ours or the server's, ends the TCP
// connection within kCloseWaitSeconds even when the other side never lets go.
#include <functional>
#include <memory>
#include <string>

namespace services {

class WebSocketClient {
public:
    enum class State { Built, Connecting, Open, Closing, Closed };

    struct Error {
        std::string message;       // what went wrong on the connection
        bool hasResponse = false;  // the upgrade request got an HTTP answer (and was declined)
        int statusCode = 0;
        std::string statusMessage;
    };

    // Longest message taken from a server; a longer one ends the connection as an error.
    static constexpr std::size_t kMaxMessageBytes = 1 << 20;
    // How long a closing connection waits for the other side's close frame and its end of TCP.
    static constexpr double kCloseWaitSeconds = 2.0;

    // Does not connect yet. Needs a live World (for the frame hook). caFile: certificates (PEM)
    // trusted for wss:// instead of the system's.
    explicit WebSocketClient(std::string url, std::string caFile = "");
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    std::function<void()> OnOpen;
    std::function<void(const std::string& text)> OnMessage;
    std::function<void(const Error& error)> OnError;
    std::function<void(int code, const std::string& reason)> OnClose;

    // Opens the connection once; later calls are logged and ignored.
    void Connect();
    // One text message; only while open (otherwise a warning line, nothing sent). Messages
    // leave in the order they were given.
    void Send(const std::string& text);
    // Sends a close frame when open and waits (bounded) for the answer: a close event with the
    // server's reason. Stops a connection attempt (an error event).
    void Close();

    const std::string& url() const { return url_; }
    State state() const;
    bool isOpen() const { return state() == State::Open; }

    // Hands out the events that came; the frame hook calls it.
    void Poll();

    struct Impl;

private:
    std::string url_;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // expires with the client
};

}  // namespace services

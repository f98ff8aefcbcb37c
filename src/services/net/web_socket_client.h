#pragma once
// A WebSocket client (ws:// URLs) whose events arrive on the main thread. Its I/O is polled by
// a frame hook, once per frame and without waiting; the events a poll produced are handed out
// after it, so a handler may drop (destroy) the client.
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

    // Does not connect yet. Needs a live World (for the frame hook).
    explicit WebSocketClient(std::string url);
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    std::function<void()> OnOpen;
    std::function<void(const std::string& text)> OnMessage;
    std::function<void(const Error& error)> OnError;
    std::function<void(int code, const std::string& reason)> OnClose;

    // Opens the connection once; later calls are logged and ignored.
    void Connect();
    // One text message; only while open (otherwise a warning line, nothing sent).
    void Send(const std::string& text);
    // Starts the closing handshake when open; stops a connection attempt (an error event).
    void Close();

    const std::string& url() const { return url_; }
    State state() const;
    bool isOpen() const { return state() == State::Open; }

    // Runs the ready I/O and hands out its events; the frame hook calls it.
    void Poll();

private:
    struct Impl;
    std::string url_;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // expires with the client
};

}  // namespace services

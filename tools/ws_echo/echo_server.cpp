/*
 * Runs a WebSocket server on the loopback address, on one thread of its own, and sends each
 * message back as it came. Start opens the acceptor, queues the first accept and starts the
 * thread; each accepted socket gets a Session, which lives as long as a pending handler holds it.
 * A session alternates between one read and one write, so its buffers can be reused. Stop ends the
 * loop and joins the thread before anything is freed.
 */
#include "ws_echo/echo_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <thread>

namespace ws_echo {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// The space belongs to the command: "/close bye" closes with the reason "bye", while a plain
// "/close" is echoed.
constexpr const char* kCloseCommand = "/close ";
// 1,048,576 bytes; a longer message fails the read, which ends the session.
constexpr std::size_t kMaxMessageBytes = 1 << 20;
constexpr auto kRequestTimeout = std::chrono::seconds(30);

// One connection: the HTTP request, then either the 404 answer or the WebSocket echo.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, const std::string& path) : ws_(std::move(socket)), path_(path) {}

    void Run() {
        // Kept out of the constructor because shared_from_this needs an existing shared owner. The
        // deadline must be set before the read it limits.
        beast::get_lowest_layer(ws_).expires_after(kRequestTimeout);
        http::async_read(beast::get_lowest_layer(ws_), buffer_, request_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRequest(ec); });
    }

private:
    void OnRequest(beast::error_code ec) {
        if (ec) return;
        // The target is compared whole, so a query string after the path also leads to the 404.
        if (!websocket::is_upgrade(request_) || request_.target() != path_) return NotFound();
        // The WebSocket layer brings its own timeouts, so the timer of the TCP stream below it has
        // to be off.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(kMaxMessageBytes);
        ws_.async_accept(request_, [self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->Read();
        });
    }

    void NotFound() {
        // The response must live until the write has finished, so the handler holds it as well.
        auto answer = std::make_shared<http::response<http::string_body>>(http::status::not_found, request_.version());
        answer->set(http::field::content_type, "text/plain");
        answer->body() = "no WebSocket here; try " + path_ + "\n";
        answer->keep_alive(false);
        // Sets the content length, so it has to follow the body.
        answer->prepare_payload();
        http::async_write(beast::get_lowest_layer(ws_), *answer, [self = shared_from_this(), answer](beast::error_code, std::size_t) {
            beast::error_code ignored;
            // Ends only the sending side, so the client can read the answer to its end.
            beast::get_lowest_layer(self->ws_).socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    void Read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->Answer();
        });
    }

    void Answer() {
        std::string text = beast::buffers_to_string(buffer_.data());
        // The text is copied out first; without emptying the buffer, the next message would be
        // appended to this one.
        buffer_.consume(buffer_.size());
        if (ws_.got_text() && text.rfind(kCloseCommand, 0) == 0) {
            std::string reason = text.substr(std::char_traits<char>::length(kCloseCommand));
            // A close frame carries at most 125 bytes and the code takes two, which leaves 123.
            reason.resize(std::min<std::size_t>(reason.size(), 123));  // what a close frame holds
            ws_.async_close(websocket::close_reason(websocket::close_code::normal, reason),
                            [self = shared_from_this()](beast::error_code) {});
            // No further read is started, so the session goes away once the close has finished.
            return;
        }
        // Kept in a member because the write uses these bytes after this function has returned.
        reply_ = std::move(text);
        // Answers text with text and binary with binary.
        ws_.text(ws_.got_text());
        ws_.async_write(net::buffer(reply_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (!ec) self->Read();
        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    // Refers to the string inside EchoServer, which stays alive because Stop runs in its
    // destructor.
    const std::string& path_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    std::string reply_;
};

}  // namespace

struct EchoServer::Impl {
    net::io_context ioc;
    // Declared after ioc, so it is built from a live context and destroyed before it.
    tcp::acceptor acceptor{ioc};
    std::thread thread;
    const std::string* path = nullptr;

    void Accept() {
        acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
            if (ec) return;  // closed by Stop
            std::make_shared<Session>(std::move(socket), *path)->Run();
            // Each accept takes one connection, so the next has to be queued here.
            Accept();
        });
    }
};

EchoServer::EchoServer(std::string path) : path_(std::move(path)) {}

EchoServer::~EchoServer() { Stop(); }

bool EchoServer::Start(int port, std::string& error) {
    if (impl_) {
        error = "already started";
        return false;
    }
    // Held locally until everything works, so a failed Start leaves impl_ empty and can be tried
    // again.
    auto impl = std::make_unique<Impl>();
    impl->path = &path_;
    beast::error_code ec;
    tcp::endpoint at(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    // Each step runs only if the one before succeeded, so ec keeps the first failure.
    impl->acceptor.open(at.protocol(), ec);
    if (!ec) impl->acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) impl->acceptor.bind(at, ec);
    if (!ec) impl->acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    // Asks the socket rather than using the argument: port 0 lets the system choose one.
    port_ = impl->acceptor.local_endpoint().port();
    // Has to come before the thread starts, since run returns at once when no work is queued.
    impl->Accept();
    impl->thread = std::thread([io = &impl->ioc] { io->run(); });
    impl_ = std::move(impl);
    return true;
}

std::string EchoServer::Url(const std::string& path) const { return "ws://127.0.0.1:" + std::to_string(port_) + path; }

// Does nothing when not started, so the destructor may call it again. It must not run on the
// server's own thread, which would then join itself.
void EchoServer::Stop() {
    if (!impl_) return;
    impl_->ioc.stop();
    impl_->thread.join();
    impl_.reset();
}

}  // namespace ws_echo

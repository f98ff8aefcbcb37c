#include "ws_echo/echo_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <optional>
#include <thread>

namespace ws_echo {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

constexpr std::size_t kMaxMessageBytes = 1 << 20;
constexpr std::size_t kCloseReasonBytes = 123;  // what a close frame holds
constexpr auto kRequestTimeout = std::chrono::seconds(30);

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// One connection: (TLS,) the HTTP request, then either the 404 answer or the WebSocket echo.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

    Session(Stream ws, const std::string& path, std::shared_ptr<std::atomic<int>> open)
        : ws_(std::move(ws)), path_(path), open_(std::move(open)) {
        ++*open_;
    }
    ~Session() { --*open_; }

    void Run() {
        Tcp().expires_after(kRequestTimeout);
        if constexpr (kTls) {
            ws_.next_layer().async_handshake(ssl::stream_base::server, [self = Self()](beast::error_code ec) {
                if (!ec) self->ReadRequest();
            });
        } else {
            ReadRequest();
        }
    }

private:
    std::shared_ptr<Session> Self() { return this->shared_from_this(); }
    beast::tcp_stream& Tcp() { return beast::get_lowest_layer(ws_); }

    void ReadRequest() {
        http::async_read(ws_.next_layer(), buffer_, request_, [self = Self()](beast::error_code ec, std::size_t) {
            self->OnRequest(ec);
        });
    }

    void OnRequest(beast::error_code ec) {
        if (ec) return;
        if (websocket::is_upgrade(request_) && request_.target() == "/silent") return Hold();
        if (!websocket::is_upgrade(request_) || request_.target() != path_) return NotFound();
        Tcp().expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(kMaxMessageBytes);
        ws_.async_accept(request_, [self = Self()](beast::error_code ec) {
            if (!ec) self->Read();
        });
    }

    void NotFound() {
        auto answer = std::make_shared<http::response<http::string_body>>(http::status::not_found, request_.version());
        answer->set(http::field::content_type, "text/plain");
        answer->body() = "no WebSocket here; try " + path_ + "\n";
        answer->keep_alive(false);
        answer->prepare_payload();
        http::async_write(ws_.next_layer(), *answer, [self = Self(), answer](beast::error_code, std::size_t) {
            beast::error_code ignored;
            self->Tcp().socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    // Reads and drops whatever comes until the client goes: the connection is held, unanswered.
    void Hold() {
        Tcp().expires_never();
        ws_.next_layer().async_read_some(net::buffer(sink_), [self = Self()](beast::error_code ec, std::size_t) {
            if (!ec) self->Hold();
        });
    }

    void Read() {
        ws_.async_read(buffer_, [self = Self()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->Answer();
        });
    }

    void Answer() {
        std::string text = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        if (ws_.got_text() && text.starts_with("/close ")) {
            std::string reason = text.substr(7, kCloseReasonBytes);
            ws_.async_close(websocket::close_reason(websocket::close_code::normal, reason), [self = Self()](beast::error_code) {});
            return;
        }
        if (ws_.got_text() && text.starts_with("/close-hold ")) return CloseAndHold(text.substr(12, kCloseReasonBytes));
        if (ws_.got_text() && text == "/reset") {
            beast::error_code ignored;
            Tcp().socket().set_option(net::socket_base::linger(true, 0), ignored);
            Tcp().socket().close(ignored);
            return;
        }
        if (ws_.got_text() && text == "/mute") return Hold();  // frames are taken and never answered
        reply_ = std::move(text);
        ws_.text(ws_.got_text());
        ws_.async_write(net::buffer(reply_), [self = Self()](beast::error_code ec, std::size_t) {
            if (!ec) self->Read();
        });
    }

    // A close frame written by hand (a server's frames are not masked), then nothing more.
    void CloseAndHold(const std::string& reason) {
        reply_ = {char(0x88), char(2 + reason.size()), char(0x03), char(0xe8)};
        reply_ += reason;
        net::async_write(ws_.next_layer(), net::buffer(reply_), [self = Self()](beast::error_code ec, std::size_t) {
            if (!ec) self->Hold();
        });
    }

    Stream ws_;
    const std::string& path_;
    std::shared_ptr<std::atomic<int>> open_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    std::string reply_;
    char sink_[4096];
};

}  // namespace

struct EchoServer::Impl {
    net::io_context ioc;
    tcp::acceptor acceptor{ioc};
    std::optional<ssl::context> tls;
    std::thread thread;
    const std::string* path = nullptr;
    std::shared_ptr<std::atomic<int>> open;

    void Accept() {
        acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
            if (ec) return;  // closed by Stop
            if (tls) std::make_shared<Session<TlsStream>>(TlsStream(std::move(socket), *tls), *path, open)->Run();
            else std::make_shared<Session<PlainStream>>(PlainStream(std::move(socket)), *path, open)->Run();
            Accept();
        });
    }
};

EchoServer::EchoServer(std::string path) : path_(std::move(path)) {}

EchoServer::~EchoServer() { Stop(); }

bool EchoServer::Start(int port, std::string& error) { return StartTls(port, "", "", error); }

bool EchoServer::StartTls(int port, const std::string& certificateFile, const std::string& keyFile, std::string& error) {
    if (impl_) {
        error = "already started";
        return false;
    }
    auto impl = std::make_unique<Impl>();
    impl->path = &path_;
    impl->open = open_;
    beast::error_code ec;
    if (!certificateFile.empty()) {
        impl->tls.emplace(ssl::context::tls_server);
        impl->tls->use_certificate_chain_file(certificateFile, ec);
        if (!ec) impl->tls->use_private_key_file(keyFile, ssl::context::pem, ec);
        if (ec) {
            error = "cannot use the certificate " + certificateFile + " and key " + keyFile + ": " + ec.message();
            return false;
        }
    }
    tcp::endpoint at(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    impl->acceptor.open(at.protocol(), ec);
    if (!ec) impl->acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) impl->acceptor.bind(at, ec);
    if (!ec) impl->acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    port_ = impl->acceptor.local_endpoint().port();
    tls_ = impl->tls.has_value();
    impl->Accept();
    impl->thread = std::thread([io = &impl->ioc] { io->run(); });
    impl_ = std::move(impl);
    return true;
}

std::string EchoServer::Url(const std::string& path) const {
    return (tls_ ? "wss://127.0.0.1:" : "ws://127.0.0.1:") + std::to_string(port_) + path;
}

// Does nothing when not started, so the destructor may call it again. It must not run on the
// server's own thread, which would then join itself.
void EchoServer::Stop() {
    if (!impl_) return;
    impl_->ioc.stop();
    impl_->thread.join();
    impl_.reset();
}

}  // namespace ws_echo

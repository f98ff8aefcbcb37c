#include "services/net/web_socket_client.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <optional>
#include <variant>
#include <vector>

#include "engine/log.h"
#include "engine/web.h"
#include "engine/world.h"
#include "services/net/ssl_library.h"

namespace services {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

struct Endpoint {
    bool tls = false;
    std::string host, port, target;
};

// "ws[s]://host[:port][/path][?query]"; the reason in error when it is not one.
std::optional<Endpoint> ParseUrl(const std::string& url, std::string& error) {
    Endpoint e;
    std::string rest;
    if (url.starts_with("ws://")) {
        rest = url.substr(5);
        e.port = "80";
    } else if (url.starts_with("wss://")) {
        rest = url.substr(6);
        e.tls = true;
        e.port = "443";
    } else {
        error = "not a ws:// or wss:// URL";
        return std::nullopt;
    }
    size_t slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    e.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (e.target[0] == '?') e.target = "/" + e.target;
    std::string port;
    if (!authority.empty() && authority[0] == '[') {  // [IPv6]:port
        size_t close = authority.find(']');
        std::string after = close == std::string::npos ? "" : authority.substr(close + 1);
        if (close == std::string::npos || (!after.empty() && after[0] != ':')) {
            error = "bad host \"" + authority + "\"";
            return std::nullopt;
        }
        e.host = authority.substr(1, close - 1);
        if (!after.empty()) port = after.substr(1);
    } else {
        size_t colon = authority.find(':');
        e.host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    if (!port.empty() || (!authority.empty() && authority.back() == ':')) {
        bool digits = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535) {
            error = "bad port \"" + port + "\"";
            return std::nullopt;
        }
        e.port = port;
    }
    if (e.host.empty()) {
        error = "no host";
        return std::nullopt;
    }
    return e;
}

struct Opened {};
struct Message {
    std::string text;
};
struct Closed {
    int code;
    std::string reason;
};
// A line for the log, written on the main thread in its place among the events.
struct Warned {
    std::string text;
};
using Event = std::variant<Opened, Message, WebSocketClient::Error, Closed, Warned>;

std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

// What every kind of connection shares: the state, the events not yet handed out, the one
// timer that bounds opening and closing. Everything but `state` and `events` belongs to the I/O
// thread.
struct WebSocketClient::Impl {
    Impl(const std::string& u, std::string ca) : url(u), caFile(std::move(ca)) {}
    virtual ~Impl() = default;

    const std::string& url;
    const std::string caFile;
    net::io_context ioc;
    net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(ioc);
    std::thread io;
    tcp::resolver resolver{ioc};
    net::steady_timer deadline{ioc};
    std::string deadlineWhy;  // set when the deadline has cut the connection
    std::atomic<State> state{State::Built};
    std::mutex mutex;
    std::vector<Event> events;  // under mutex
    engine::World* world = nullptr;
    int hook = 0;

    void Push(Event event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
    std::vector<Event> TakeEvents() {
        std::lock_guard lock(mutex);
        return std::move(events);
    }

    virtual void Open(const Endpoint& endpoint) = 0;
    virtual void Write(const std::string& text) = 0;
    virtual void StartClose() = 0;
    virtual void Abort() = 0;  // ends every operation at once; their handlers run after

    void Report(Event event) {
        state = State::Closed;
        deadline.cancel();
        Push(std::move(event));
    }

    // The one event that ends a connection that did not close.
    void Fail(const beast::error_code& ec, const websocket::response_type* response = nullptr) {
        if (state == State::Closed) return;
        Error e{deadlineWhy.empty() ? ec.message() : deadlineWhy, response != nullptr, 0, {}};
        if (response) {
            e.statusCode = static_cast<int>(response->result_int());
            e.statusMessage = std::string(response->reason());
        }
        Push(Warned{"WebSocket " + url + ": " + e.message});
        Report(std::move(e));
    }

    void Closes(const websocket::close_reason& why) {
        if (state == State::Closed) return;
        Report(Closed{why.code, std::string(why.reason.data(), why.reason.size())});
    }

    // After the time given, whatever still runs is cut.
    void CutAfter(double seconds, std::string why) {
        deadline.expires_after(Seconds(seconds));
        deadline.async_wait([this, why = std::move(why)](beast::error_code ec) {
            if (ec || state == State::Closed) return;
            deadlineWhy = why;
            Abort();
        });
    }

    // On the main thread: the settings are read here, the I/O starts on its thread.
    void Connect() {
        std::string error;
        std::optional<Endpoint> parsed = ParseUrl(url, error);
        if (!parsed) {
            Push(Warned{"WebSocket " + url + ": " + error});
            state = State::Closed;
            Push(Error{error, false, 0, {}});
            return;
        }
        state = State::Connecting;
        long seconds = engine::WebRequest::settings().connectTimeoutSeconds;
        net::post(ioc, [this, endpoint = *parsed, seconds] {
            CutAfter(static_cast<double>(seconds), "no connection within " + std::to_string(seconds) + " s");
            Open(endpoint);
        });
    }
};

namespace {

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Makes the TLS layer check the server's certificate: trusted by the system (or the CA file
// given) and issued to the host the URL names. False with the reason in error.
bool VerifyServer(ssl::context& context, SSL* ssl, const std::string& host, const std::string& caFile, std::string& error) {
    beast::error_code ec;
    if (caFile.empty()) context.set_default_verify_paths(ec);
    else context.load_verify_file(caFile, ec);
    if (ec) {
        error = (caFile.empty() ? "the system's certificates" : "the CA file " + caFile) + " cannot be read: " + ec.message();
        return false;
    }
    context.set_verify_mode(ssl::verify_peer);
    SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    beast::error_code notAddress;
    net::ip::make_address(host, notAddress);
    bool named = notAddress ? X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1
                            : X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    // The server name goes out for a host name only, as TLS wants.
    if (named && notAddress) named = SSL_set_tlsext_host_name(ssl, host.c_str()) == 1;
    if (!named) error = "cannot check the server against \"" + host + "\"";
    return named;
}

template <class Stream>
struct Connection final : WebSocketClient::Impl {
    Connection(const std::string& u, std::string ca) : Impl(u, std::move(ca)) {}
    using State = WebSocketClient::State;

    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;
    using Context = std::conditional_t<kTls, ssl::context, std::monostate>;

    // Made on the I/O thread as the connection opens: a TLS context opens libssl first.
    std::optional<Context> context;
    std::optional<Stream> ws;
    beast::flat_buffer buffer;
    websocket::response_type response;
    Endpoint endpoint;
    std::deque<std::string> outbox;
    bool writing = false;

    // False with the reason in error.
    bool MakeStream(std::string& error) {
        if constexpr (kTls) {
            if (!TlsAvailable()) {
                error = "TLS is not available (libssl cannot be loaded)";
                return false;
            }
            try {
                context.emplace(ssl::context::tls_client);
                ws.emplace(ioc, *context);
            } catch (const boost::system::system_error& e) {
                error = std::string("cannot set up TLS: ") + e.what();
                return false;
            }
        } else {
            ws.emplace(ioc);
        }
        return true;
    }
    auto& Tcp() { return beast::get_lowest_layer(*ws); }

    // Ends a connection that cannot go on, before any answer from the server.
    void Refuse(const std::string& error) {
        Push(Warned{"WebSocket " + url + ": " + error});
        Report(WebSocketClient::Error{error, false, 0, {}});
    }

    void Open(const Endpoint& e) override {
        endpoint = e;
        if (std::string error; !MakeStream(error)) return Refuse(error);
        ws->read_message_max(WebSocketClient::kMaxMessageBytes);
        ws->text(true);
        // Our own deadline bounds opening and closing; no pings of our own.
        ws->set_option(websocket::stream_base::timeout{websocket::stream_base::none(), websocket::stream_base::none(), false});
        // The server's close frame: from here the connection only ends, within the close wait.
        ws->control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind != websocket::frame_type::close || peerClosed || closing) return;
            peerClosed = true;
            State open = State::Open;
            state.compare_exchange_strong(open, State::Closing);
            CutAfter(WebSocketClient::kCloseWaitSeconds, "the server kept the connection after closing");
        });
        resolver.async_resolve(e.host, e.port, [this](beast::error_code ec, tcp::resolver::results_type found) {
            if (ec) return Fail(ec);
            Tcp().async_connect(found, [this](beast::error_code ec, const tcp::endpoint&) {
                if (ec) return Fail(ec);
                if constexpr (kTls) {
                    std::string error;
                    if (!VerifyServer(*context, ws->next_layer().native_handle(), endpoint.host, caFile, error)) {
                        Refuse(error);
                        Abort();
                        return;
                    }
                    ws->next_layer().async_handshake(ssl::stream_base::client, [this](beast::error_code ec) {
                        if (ec) return Fail(ec);
                        Upgrade();
                    });
                } else {
                    Upgrade();
                }
            });
        });
    }

    void Upgrade() {
        response.result(http::status::unknown);
        std::string host = endpoint.host.find(':') == std::string::npos ? endpoint.host : "[" + endpoint.host + "]";
        ws->async_handshake(response, host + ":" + endpoint.port, endpoint.target, [this](beast::error_code ec) {
            // The answer is kept only when a whole HTTP response came back.
            if (ec) return Fail(ec, response.result_int() != 0 ? &response : nullptr);
            deadline.cancel();
            state = State::Open;
            Push(Opened{});
            Read();
        });
    }

    void Read() {
        ws->async_read(buffer, [this](beast::error_code ec, std::size_t) {
            if (!ec) {
                if (ws->got_text()) Push(Message{beast::buffers_to_string(buffer.data())});
                buffer.consume(buffer.size());
                return Read();
            }
            if (ec == websocket::error::closed) return Closes(ws->reason());
            if (state != State::Closing) return Fail(ec);
            // Closing: a close frame from the server was taken, and the close wait cut the TCP
            // connection it kept; otherwise our own close reports.
            if (peerClosed && !closing) Closes(ws->reason());
        });
    }

    void Write(const std::string& text) override {
        if (closing || peerClosed) return;  // nothing goes after a close frame
        outbox.push_back(text);
        if (!writing) WriteNext();
    }

    void WriteNext() {
        writing = true;
        ws->async_write(net::buffer(outbox.front()), [this](beast::error_code ec, std::size_t) {
            writing = false;
            outbox.pop_front();
            if (ec) {
                if (state != State::Closing) return Fail(ec);
                if (closeAfterWrites && !closing && !peerClosed) ClosedUnanswered();  // cut while still writing
                return;
            }
            if (peerClosed || state == State::Closed) return;
            if (!outbox.empty()) return WriteNext();
            if (closeAfterWrites) SendClose();
        });
    }

    bool closing = false;           // our close frame is on its way
    bool closeAfterWrites = false;  // Close came while messages were still going out
    bool peerClosed = false;        // the server's close frame came first; Beast answers it
    static constexpr int kCloseWait = static_cast<int>(WebSocketClient::kCloseWaitSeconds);

    // The messages sent before go first; the whole close, theirs included, has the close wait.
    void StartClose() override {
        if (peerClosed || closing || closeAfterWrites) return;  // closing already: that path reports
        state = State::Closing;
        CutAfter(WebSocketClient::kCloseWaitSeconds, "no answer to the close frame");
        if (writing) closeAfterWrites = true;
        else SendClose();
    }

    void SendClose() {
        closing = true;
        ws->async_close(websocket::close_code::normal, [this](beast::error_code ec) {
            if (state == State::Closed) return;
            if (!ec || ws->reason().code != websocket::close_code::none) return Closes(ws->reason());
            ClosedUnanswered();
        });
    }

    // Closed all the same, without the server's word.
    void ClosedUnanswered() {
        if (state == State::Closed) return;
        Push(Warned{"WebSocket " + url + ": " +
                    (deadlineWhy.empty() ? std::string("the connection ended before the close frame was answered")
                                         : deadlineWhy + " within " + std::to_string(kCloseWait) + " s")});
        Closes(websocket::close_reason(websocket::close_code::abnormal));
    }

    void Abort() override {
        beast::error_code ignored;
        resolver.cancel();
        if (ws) Tcp().socket().close(ignored);
    }
};

}  // namespace

WebSocketClient::WebSocketClient(std::string url, std::string caFile) : url_(std::move(url)) {
    std::string ignored;
    std::optional<Endpoint> parsed = ParseUrl(url_, ignored);
    if (parsed && parsed->tls) impl_ = std::make_unique<Connection<TlsStream>>(url_, std::move(caFile));
    else impl_ = std::make_unique<Connection<PlainStream>>(url_, std::move(caFile));
    impl_->io = std::thread([impl = impl_.get()] { impl->ioc.run(); });
    if (!engine::World::Exists()) return;
    impl_->world = &engine::World::Current();
    impl_->hook = impl_->world->AddFrameHook(engine::FramePhase::Input, [this] { Poll(); });
}

WebSocketClient::~WebSocketClient() {
    impl_->state = State::Closed;  // what the abort below brings is nobody's news
    if (impl_->world && engine::World::Exists() && &engine::World::Current() == impl_->world)
        impl_->world->RemoveFrameHook(impl_->hook);
    // The aborted operations finish on the I/O thread while the stream they use still exists;
    // then it runs out of work and ends.
    net::post(impl_->ioc, [impl = impl_.get()] {
        impl->deadline.cancel();
        impl->Abort();
    });
    impl_->work.reset();
    impl_->io.join();
}

WebSocketClient::State WebSocketClient::state() const { return impl_->state; }

void WebSocketClient::Connect() {
    if (impl_->state != State::Built) {
        engine::Log::Warning("WebSocket " + url_ + ": already connected once; a new client connects again");
        return;
    }
    impl_->Connect();
}

void WebSocketClient::Send(const std::string& text) {
    if (impl_->state != State::Open) {
        engine::Log::Warning("WebSocket " + url_ + ": not open, nothing sent");
        return;
    }
    // Also when a Close follows at once: what was sent before it goes out before its frame.
    net::post(impl_->ioc, [impl = impl_.get(), text] {
        if (impl->state != State::Closed) impl->Write(text);
    });
}

void WebSocketClient::Close() {
    // Closing is seen here at once; the frame goes from the I/O thread.
    State now = State::Open;
    bool open = impl_->state.compare_exchange_strong(now, State::Closing);
    if (!open && now != State::Connecting) return;
    net::post(impl_->ioc, [impl = impl_.get(), open] {
        if (impl->state == State::Closed) return;
        if (open) return impl->StartClose();
        impl->deadlineWhy = "closed before it opened";
        impl->Abort();
    });
}

void WebSocketClient::Poll() {
    std::vector<Event> events = impl_->TakeEvents();
    std::weak_ptr<bool> alive = alive_;
    for (Event& event : events) {
        if (alive.expired()) return;  // a handler dropped the client
        if (auto* w = std::get_if<Warned>(&event)) {
            engine::Log::Warning(w->text);
            continue;
        }
        // Each handler is copied first: it may replace or destroy the one it runs from.
        if (std::holds_alternative<Opened>(event)) {
            if (auto fn = OnOpen) fn();
        } else if (auto* m = std::get_if<Message>(&event)) {
            if (auto fn = OnMessage) fn(m->text);
        } else if (auto* e = std::get_if<Error>(&event)) {
            if (auto fn = OnError) fn(*e);
        } else if (auto* c = std::get_if<Closed>(&event)) {
            if (auto fn = OnClose) fn(c->code, c->reason);
        }
    }
}

}  // namespace services

#include "services/net/web_socket_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <deque>
#include <optional>
#include <variant>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"

namespace services {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

constexpr auto kConnectTimeout = std::chrono::seconds(10);

struct Endpoint {
    std::string host, port, target;
};

// "ws://host[:port][/path][?query]"; the reason in why when it is not one.
std::optional<Endpoint> ParseUrl(const std::string& url, std::string& error) {
    const std::string scheme = "ws://";
    if (url.compare(0, scheme.size(), scheme) != 0) {
        error = "not a ws:// URL";
        return std::nullopt;
    }
    std::string rest = url.substr(scheme.size());
    size_t slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    Endpoint e{"", "80", slash == std::string::npos ? "/" : rest.substr(slash)};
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
using Event = std::variant<Opened, Message, WebSocketClient::Error, Closed>;

}  // namespace

struct WebSocketClient::Impl {
    explicit Impl(const std::string& u) : url(u) {}

    const std::string& url;
    net::io_context ioc;
    tcp::resolver resolver{ioc};
    websocket::stream<beast::tcp_stream> ws{ioc};
    beast::flat_buffer buffer;
    websocket::response_type response;
    Endpoint endpoint;
    std::deque<std::string> outbox;
    bool writing = false;
    State state = State::Built;
    std::vector<Event> events;
    engine::World* world = nullptr;
    int hook = 0;

    // The one event that ends the connection.
    void Fail(const beast::error_code& ec, bool hasResponse = false) {
        if (state == State::Closed) return;
        state = State::Closed;
        Error e{ec.message(), hasResponse, 0, {}};
        if (hasResponse) {
            e.statusCode = static_cast<int>(response.result_int());
            e.statusMessage = std::string(response.reason());
        }
        engine::Log::Warning("WebSocket " + url + ": " + e.message);
        events.emplace_back(std::move(e));
    }

    void Connect() {
        std::string why;
        std::optional<Endpoint> parsed = ParseUrl(url, why);
        if (!parsed) {
            state = State::Closed;
            engine::Log::Warning("WebSocket " + url + ": " + why);
            events.emplace_back(Error{why, false, 0, {}});
            return;
        }
        endpoint = *parsed;
        state = State::Connecting;
        ws.read_message_max(kMaxMessageBytes);
        ws.text(true);
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        resolver.async_resolve(endpoint.host, endpoint.port, [this](beast::error_code ec, tcp::resolver::results_type found) {
            if (ec) return Fail(ec);
            beast::get_lowest_layer(ws).expires_after(kConnectTimeout);
            beast::get_lowest_layer(ws).async_connect(found, [this](beast::error_code ec, const tcp::endpoint&) {
                if (ec) return Fail(ec);
                // From here the WebSocket's own time-outs apply.
                beast::get_lowest_layer(ws).expires_never();
                response.result(http::status::unknown);
                std::string host = endpoint.host.find(':') == std::string::npos ? endpoint.host : "[" + endpoint.host + "]";
                ws.async_handshake(response, host + ":" + endpoint.port, endpoint.target, [this](beast::error_code ec) {
                    // The answer is kept only when a whole HTTP response came back.
                    if (ec) return Fail(ec, response.result_int() != 0);
                    state = State::Open;
                    events.emplace_back(Opened{});
                    Read();
                });
            });
        });
    }

    void Read() {
        ws.async_read(buffer, [this](beast::error_code ec, std::size_t) {
            if (ec == websocket::error::closed) {
                if (state == State::Closed) return;
                state = State::Closed;
                const websocket::close_reason& why = ws.reason();
                events.emplace_back(Closed{why.code, std::string(why.reason.data(), why.reason.size())});
                return;
            }
            if (ec) return Fail(ec);
            if (ws.got_text()) events.emplace_back(Message{beast::buffers_to_string(buffer.data())});
            buffer.consume(buffer.size());
            Read();
        });
    }

    void Write() {
        writing = true;
        ws.async_write(net::buffer(outbox.front()), [this](beast::error_code ec, std::size_t) {
            writing = false;
            outbox.pop_front();
            if (ec) return Fail(ec);
            if (!outbox.empty() && state == State::Open) Write();
        });
    }

    // Ends every operation at once; their handlers run in the next poll.
    void Abort() {
        beast::error_code ignored;
        resolver.cancel();
        beast::get_lowest_layer(ws).socket().close(ignored);
    }
};

WebSocketClient::WebSocketClient(std::string url) : url_(std::move(url)), impl_(std::make_unique<Impl>(url_)) {
    if (!engine::World::Exists()) return;
    impl_->world = &engine::World::Current();
    impl_->hook = impl_->world->AddFrameHook(engine::FramePhase::Input, [this] { Poll(); });
}

WebSocketClient::~WebSocketClient() {
    impl_->state = State::Closed;  // what the abort below brings is nobody's news
    if (impl_->world && engine::World::Exists() && &engine::World::Current() == impl_->world)
        impl_->world->RemoveFrameHook(impl_->hook);
    impl_->Abort();
    // Lets the aborted handlers finish while the stream they use still exists.
    impl_->ioc.restart();
    impl_->ioc.poll();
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
    impl_->outbox.push_back(text);
    if (!impl_->writing) impl_->Write();
}

void WebSocketClient::Close() {
    switch (impl_->state) {
        case State::Open:
            impl_->state = State::Closing;
            impl_->ws.async_close(websocket::close_code::normal, [impl = impl_.get()](beast::error_code ec) {
                if (ec) impl->Fail(ec);  // otherwise the pending read reports the close
            });
            break;
        case State::Connecting: impl_->Abort(); break;
        default: break;
    }
}

void WebSocketClient::Poll() {
    impl_->ioc.restart();
    impl_->ioc.poll();
    std::vector<Event> events = std::move(impl_->events);
    impl_->events.clear();
    std::weak_ptr<bool> alive = alive_;
    for (Event& event : events) {
        if (alive.expired()) return;  // a handler dropped the client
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

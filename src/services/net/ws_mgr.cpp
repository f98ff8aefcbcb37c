#include "services/net/ws_mgr.h"

#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/template.h"
#include "services/net/net_log.h"

namespace services {

using engine::Log;

void WSMgr::ReadFields(const engine::Fields& fields) {
    fields.Get("url", url);
    fields.Get("caFile", caFile);
    fields.GetRef("msg", msg);
    fields.GetRef("console", console);
}

void WSMgr::Start() {
    init();
    const std::vector<std::pair<const char*, void (WSMgr::*)()>> commands = {
        {"Connect", &WSMgr::Connect}, {"Send", &WSMgr::Send}, {"Close", &WSMgr::Close}};
    for (const auto& [name, command] : commands) {
        engine::Transform* found = transform()->Find(name);
        engine::Button* button = found ? found->gameObject()->GetComponent<engine::Button>() : nullptr;
        if (!button) continue;
        engine::Ref<WSMgr> self(this);
        button->onClick.AddListener([self, command = command] {
            if (self) (self.get()->*command)();
        });
    }
}

void WSMgr::OnDestroy() {
    if (webSocket && webSocket->isOpen()) {
        webSocket->Close();
        antiInit();
    }
}

void WSMgr::Connect() {
    if (!webSocket) return;
    // A connection closing (or closed, its event not yet handed out) is replaced once it has
    // closed; the Connect is for the new one.
    WebSocketClient::State state = webSocket->state();
    if (state == WebSocketClient::State::Closing || state == WebSocketClient::State::Closed) connectAfterClose_ = true;
    else webSocket->Connect();
}

void WSMgr::Send() { Send(msg ? msg->text : std::string()); }

void WSMgr::Send(const std::string& str) {
    if (webSocket) webSocket->Send(str);
}

void WSMgr::Close() {
    if (webSocket) webSocket->Close();
}

std::string WSMgr::ErrorText(const WebSocketClient::Error& error) {
    if (!error.hasResponse) return "";
    return "Status Code from Server: " + std::to_string(error.statusCode) + " and Message: " + error.statusMessage;
}

void WSMgr::init() {
    webSocket = std::make_unique<WebSocketClient>(url, caFile);
    webSocket->OnOpen = [this] {
        Log::Info("connected");
        setConsoleMsg("Connected");
    };
    webSocket->OnMessage = [this](const std::string& text) {
        Log::Info(CutForLog(text));
        setConsoleMsg(text);
    };
    webSocket->OnClose = [this](int, const std::string& reason) {
        Log::Info(CutForLog(reason));
        setConsoleMsg(reason);
        antiInit();
        init();
    };
    webSocket->OnError = [this](const WebSocketClient::Error& error) {
        std::string text = ErrorText(error);
        Log::Info(text);
        setConsoleMsg(text);
        antiInit();
        init();
    };
    if (connectAfterClose_) {
        connectAfterClose_ = false;
        webSocket->Connect();
    }
}

void WSMgr::antiInit() {
    if (!webSocket) return;
    webSocket->OnOpen = nullptr;
    webSocket->OnMessage = nullptr;
    webSocket->OnClose = nullptr;
    webSocket->OnError = nullptr;
    webSocket.reset();
}

void WSMgr::setConsoleMsg(const std::string& text) {
    if (console) console->text = "Message: " + text;
}

}  // namespace services

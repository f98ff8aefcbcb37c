#pragma once
// The WebSocket test console: a scene component with an input field and a label. Connect, Send
// and Close are its commands (the scene's buttons "Connect", "Send" and "Close" under it call
// them); every event of the connection is logged and shown on the label. After a close or an
// error the client is rebuilt, unopened, for the same URL.
#include <memory>
#include <string>

#include "engine/engine_ui.h"
#include "engine/object.h"
#include "services/net/web_socket_client.h"

namespace services {

class WSMgr : public engine::Component {
public:
    std::string url = "ws://127.0.0.1:8080/web1/ws";
    std::string caFile;  // certificates (PEM) trusted for a wss:// url instead of the system's
    engine::Ref<engine::InputField> msg;
    engine::Ref<engine::Text> console;
    std::unique_ptr<WebSocketClient> webSocket;

    void Connect();
    void Send();  // the input field's text
    void Send(const std::string& str);
    void Close();

    // The label's text for an error: the server's answer to the upgrade request, if it gave one.
    static std::string ErrorText(const WebSocketClient::Error& error);

    void ReadFields(const engine::Fields& fields) override;  // "url", "caFile", "msg", "console"
    void Start() override;
    void OnDestroy() override;

private:
    void init();
    void antiInit();
    void setConsoleMsg(const std::string& msg);

    bool connectAfterClose_ = false;
};

}  // namespace services

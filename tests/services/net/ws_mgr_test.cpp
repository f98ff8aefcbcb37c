#include "services/net/ws_mgr.h"

#include <gtest/gtest.h>

#include "engine/engine_ui.h"
#include "support/harness.h"
#include "support/http_server.h"
#include "ws_echo/echo_server.h"

namespace {

using services::WebSocketClient;
using services::WSMgr;
using testing_support::Harness;

// A console wired as the scene wires it, against an echo server on loopback.
class WSMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Start(0, error)) << error;
    }

    WSMgr* MakeConsole(const std::string& url) {
        engine::GameObject* root = engine::GameObject::Create("WSConsole");
        field = engine::GameObject::Create("Msg")->AddComponent<engine::InputField>();
        field->transform()->SetParent(root->transform());
        label = engine::GameObject::Create("Console")->AddComponent<engine::Text>();
        label->transform()->SetParent(root->transform());
        WSMgr* mgr = root->AddComponent<WSMgr>();
        mgr->url = url;
        mgr->msg = engine::Ref<engine::InputField>(field);
        mgr->console = engine::Ref<engine::Text>(label);
        h.Step();  // starts: builds the client
        return mgr;
    }
    bool LabelBecomes(const std::string& text) {
        return h.RunUntilReal([&] { return label->text == text; }, 10.0);
    }
    WSMgr* Connected() {
        WSMgr* mgr = MakeConsole(server.Url("/web1/ws"));
        mgr->Connect();
        EXPECT_TRUE(LabelBecomes("Message: Connected"));
        return mgr;
    }

    Harness h;
    ws_echo::EchoServer server;
    engine::InputField* field = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(WSMgrTest, ConnectsAndShowsEachEcho) {
    WSMgr* mgr = Connected();
    EXPECT_TRUE(h.log().Contains("connected"));
    EXPECT_TRUE(mgr->webSocket->isOpen());
    mgr->Send("你好, echo");
    EXPECT_TRUE(LabelBecomes("Message: 你好, echo"));
    EXPECT_TRUE(h.log().Contains("你好, echo"));
    field->SetText("from the field");
    mgr->Send();
    EXPECT_TRUE(LabelBecomes("Message: from the field"));
}

TEST_F(WSMgrTest, AServerCloseShowsTheReasonAndLeavesAFreshUnopenedClient) {
    WSMgr* mgr = Connected();
    mgr->Send("/close server going away");
    ASSERT_TRUE(LabelBecomes("Message: server going away"));
    EXPECT_TRUE(h.log().Contains("server going away"));
    ASSERT_NE(mgr->webSocket, nullptr);
    EXPECT_EQ(mgr->webSocket->state(), WebSocketClient::State::Built);  // a new one: the old one had connected
    EXPECT_EQ(mgr->webSocket->url(), server.Url("/web1/ws"));

    // Until Connect runs again, a message goes nowhere.
    h.log().Clear();
    mgr->Send("lost");
    h.Step(3);
    EXPECT_EQ(label->text, "Message: server going away");
    mgr->Connect();
    ASSERT_TRUE(LabelBecomes("Message: Connected"));
    mgr->Send("again");
    EXPECT_TRUE(LabelBecomes("Message: again"));
}

TEST_F(WSMgrTest, OurCloseEndsTheConnectionAndRebuildsTheClient) {
    WSMgr* mgr = Connected();
    mgr->Close();
    ASSERT_TRUE(h.RunUntilReal([&] { return mgr->webSocket->state() == WebSocketClient::State::Built; }, 10.0));
    EXPECT_EQ(label->text, "Message: ");  // the server's close frame gives no reason
}

TEST_F(WSMgrTest, AFailureBeforeAnyHttpAnswerShowsNothingAndLeavesAFreshClient) {
    testing_support::DeadPort dead;
    const std::vector<std::string> urls = {
        "ws://127.0.0.1:" + std::to_string(dead.port()) + "/web1/ws",  // refused
        "http://127.0.0.1:8080/web1/ws", "ws://", "ws://127.0.0.1:0/", "ws://127.0.0.1:http/", "ws://[::1/",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        WSMgr* mgr = MakeConsole(url);
        label->text = "untouched";
        mgr->Connect();
        ASSERT_TRUE(LabelBecomes("Message: "));
        ASSERT_NE(mgr->webSocket, nullptr);
        EXPECT_EQ(mgr->webSocket->state(), WebSocketClient::State::Built);
        engine::GameObject::DestroyImmediate(mgr->gameObject());
    }
}

TEST_F(WSMgrTest, ADeclinedUpgradeShowsTheServersStatus) {
    WSMgr* mgr = MakeConsole(server.Url("/elsewhere"));
    mgr->Connect();
    EXPECT_TRUE(LabelBecomes("Message: Status Code from Server: 404 and Message: Not Found"));
    EXPECT_TRUE(h.log().Contains("Status Code from Server: 404 and Message: Not Found"));
    EXPECT_FALSE(mgr->webSocket->isOpen());
}

TEST_F(WSMgrTest, NothingRunsAfterTheConsoleIsDestroyed) {
    WSMgr* mgr = Connected();
    mgr->Send("in flight");
    h.log().Clear();
    engine::GameObject::DestroyImmediate(mgr->gameObject());
    h.StepSeconds(0.2);
    EXPECT_EQ(h.log().Texts(), std::vector<std::string>());
}

}  // namespace

/*
 * Drives the WebSocket console and its client against a real echo server on loopback. Results are
 * read from three places: the label, the log and the server's count of open connections. Since
 * they change while frames run, the tests wait with RunUntilReal before they compare. MakeConsole
 * builds the objects and runs the frame that creates the client; Connected also opens the
 * connection. Messages such as "/close" or "/reset" make the server end the connection in a given
 * way. The last test uses the client alone, over TLS.
 */
#include "services/net/ws_mgr.h"

#include <gtest/gtest.h>

#include "engine/web.h"
#include "services/net/net_log.h"

#include "engine/engine_ui.h"
#include "support/harness.h"
#include "support/http_server.h"
#include "ws_echo/echo_server.h"

namespace {

using services::WebSocketClient;
using services::WSMgr;
using engine::LogType;
using testing_support::Harness;
using Lines = std::vector<std::string>;

// A console wired as the scene wires it, against an echo server on loopback.
class WSMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Port 0 lets the system choose a free port, so tests take their addresses from
        // server.Url.
        ASSERT_TRUE(server.Start(0, error)) << error;
    }

    // Each call makes a new console and points `field` and `label` at its parts, so LabelBecomes
    // watches the latest one. The URL and references are set before the step, because the client
    // is built from them there.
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
    // Waits up to ten seconds of real time for exactly this text, prefix included.
    bool LabelBecomes(const std::string& text) {
        return h.RunUntilReal([&] { return label->text == text; }, 10.0);
    }
    WSMgr* Connected() {
        WSMgr* mgr = MakeConsole(server.Url("/web1/ws"));
        mgr->Connect();
        EXPECT_TRUE(LabelBecomes("Message: Connected"));
        return mgr;
    }

    // True picks the warnings and errors, false the info lines, both in the order they were
    // logged.
    Lines Logged(bool problems) {
        Lines lines;
        for (const auto& line : h.log().Lines())
            if ((line.type != LogType::Info) == problems) lines.push_back(line.text);
        return lines;
    }
    // Waits for this many info lines, and then for the server to hold this many connections.
    bool Reaches(std::size_t infos, int connections) {
        // The order matters: a count of 0 also holds before a connection has opened, so the lines
        // have to show first that the events took place.
        return h.RunUntilReal([&] { return Logged(false).size() >= infos; }, 10.0) &&
               h.RunUntilReal([&] { return server.openConnections() == connections; }, 10.0);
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
    // Without an argument, Send takes its text from the input field.
    field->SetText("from the field");
    mgr->Send();
    EXPECT_TRUE(LabelBecomes("Message: from the field"));
}

TEST_F(WSMgrTest, ALongMessageIsLoggedCutWithItsSize) {
    WSMgr* mgr = Connected();
    // The largest message allowed, 1048576 bytes as the expected line shows.
    mgr->Send(std::string(WebSocketClient::kMaxMessageBytes, 'm'));
    // Two info lines: "connected" and the echo.
    ASSERT_TRUE(Reaches(2, 1));
    EXPECT_EQ(Logged(false).back(), std::string(services::kLoggedNetworkBytes, 'm') + "... (1048576 bytes)");
    EXPECT_EQ(label->text.size(), std::string("Message: ").size() + WebSocketClient::kMaxMessageBytes);  // shown whole
}

TEST_F(WSMgrTest, MessagesSentBackToBackArriveInOrder) {
    WSMgr* mgr = Connected();
    // Sent without waiting for the echoes in between. The four lines awaited are "connected" and
    // one for each message.
    for (const char* text : {"one", "two", "three"}) mgr->Send(text);
    ASSERT_TRUE(Reaches(4, 1)) << testing::PrintToString(Logged(false));
    EXPECT_EQ(Logged(false), (Lines{"connected", "one", "two", "three"}));
    EXPECT_EQ(label->text, "Message: three");
}

// Each way a connection ends: what the log says (and what it warns of), the TCP connection
// gone, and a fresh client that connects again when the connection had opened.
TEST_F(WSMgrTest, EveryWayAConnectionEndsIsShownAndLetsGoOfTheConnection) {
    struct Case {
        std::string name, path;
        Lines sends;
        bool ourClose;
        Lines infos;     // "connected" first and last when the connection opens (and again)
        Lines problems;  // warning and error lines, with URL for the console's URL
    };
    const std::string declined = "Status Code from Server: 404 and Message: Not Found";
    // An empty info line is an end without a reason. "The server closes" thus gives "connected",
    // the reason "see you", and "connected" again for the new connection.
    const std::vector<Case> cases = {
        {"the server closes", "/web1/ws", {"/close see you"}, false, {"connected", "see you", "connected"}, {}},
        {"the server closes and keeps TCP", "/web1/ws", {"/close-hold held"}, false, {"connected", "held", "connected"}, {}},
        {"we close, and Connect at once", "/web1/ws", {}, true, {"connected", "", "connected"}, {}},
        {"we close, unanswered", "/web1/ws", {"/mute"}, true, {"connected", "", "connected"},
         {"WebSocket URL: no answer to the close frame within 2 s"}},
        {"the upgrade is refused", "/elsewhere", {}, false, {declined},
         {"WebSocket URL: The WebSocket handshake was declined by the remote peer"}},
        {"the server resets", "/web1/ws", {"/reset"}, false, {"connected", "", "connected"},
         {"WebSocket URL: Connection reset by peer"}},
        {"the upgrade is never answered", "/silent", {}, false, {""}, {"WebSocket URL: no connection within 1 s"}},
    };
    // Makes the unanswered upgrade give up after one second, which its expected warning names.
    engine::WebRequest::settings().connectTimeoutSeconds = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.log().Clear();
        const std::string url = server.Url(c.path);
        WSMgr* mgr = MakeConsole(url);
        mgr->Connect();
        // The first expected line tells whether this case gets a connection at all.
        bool opens = c.infos.front() == "connected";
        if (opens) {
            ASSERT_TRUE(Reaches(1, 1));
        }
        for (const std::string& text : c.sends) mgr->Send(text);
        // When our side closes, the next Connect is called at once, without waiting for the close
        // to finish. The wait below then expects all the info lines and one open connection.
        if (c.ourClose) {
            mgr->Close();
            mgr->Connect();  // for the next connection, once this one has closed
        }
        // The end, and (when it had opened) a new connection.
        ASSERT_TRUE(Reaches(c.infos.size() - (opens && !c.ourClose), opens && c.ourClose)) << testing::PrintToString(Logged(false));
        // After an end from the server's side, the wait above stopped one line short: for "the
        // server closes", 3 - 1 = 2 lines and no connection. This Connect brings the third line
        // and one connection.
        if (opens && !c.ourClose) {
            EXPECT_EQ(mgr->webSocket->state(), WebSocketClient::State::Built);
            mgr->Connect();
            ASSERT_TRUE(Reaches(c.infos.size(), 1));
        }
        EXPECT_EQ(Logged(false), c.infos);
        Lines problems;
        // Each line is a copy, so the table stays unchanged while the real URL, whose port is
        // known only at run time, is filled in.
        for (std::string line : c.problems) problems.push_back(line.replace(line.find("URL"), 3, url));
        EXPECT_EQ(Logged(true), problems);
        // The console is destroyed and its connection awaited to be gone, because the next case
        // counts connections from zero.
        engine::GameObject::DestroyImmediate(mgr->gameObject());
        ASSERT_TRUE(h.RunUntilReal([&] { return server.openConnections() == 0; }, 10.0));
    }
}

TEST_F(WSMgrTest, AServerCloseShowsTheReasonAndLeavesAFreshUnopenedClient) {
    WSMgr* mgr = Connected();
    mgr->Send("/close server going away");
    ASSERT_TRUE(LabelBecomes("Message: server going away"));
    EXPECT_TRUE(h.log().Contains("server going away"));
    ASSERT_NE(mgr->webSocket, nullptr);
    EXPECT_EQ(mgr->webSocket->state(), WebSocketClient::State::Built);  // a new one: the old one had connected
    // The replacement keeps the address, so Connect can be called again without further setup.
    EXPECT_EQ(mgr->webSocket->url(), server.Url("/web1/ws"));

    // Until Connect runs again, a message goes nowhere.
    h.log().Clear();
    mgr->Send("lost");
    // A few frames give the message a chance to show; the label must still hold the close reason.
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
    // Reads the client through mgr each time, because the closed client is replaced by a new one
    // during the wait.
    ASSERT_TRUE(h.RunUntilReal([&] { return mgr->webSocket->state() == WebSocketClient::State::Built; }, 10.0));
    EXPECT_EQ(label->text, "Message: ");  // the server's close frame gives no reason
}

TEST_F(WSMgrTest, AFailureBeforeAnyHttpAnswerShowsNothingAndLeavesAFreshClient) {
    testing_support::DeadPort dead;
    // The first URL names a port where nothing listens. The others fail by their form: wrong
    // scheme, no host, port 0, a port that is not a number, and a bracket left open.
    const std::vector<std::string> urls = {
        "ws://127.0.0.1:" + std::to_string(dead.port()) + "/web1/ws",  // refused
        "http://127.0.0.1:8080/web1/ws", "ws://", "ws://127.0.0.1:0/", "ws://127.0.0.1:http/", "ws://[::1/",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        WSMgr* mgr = MakeConsole(url);
        // A marker, so that the text awaited below can only come from the failed attempt.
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
    // Here the server did answer over HTTP, so its status is shown, unlike the failures above that
    // leave the text empty.
    EXPECT_TRUE(LabelBecomes("Message: Status Code from Server: 404 and Message: Not Found"));
    EXPECT_TRUE(h.log().Contains("Status Code from Server: 404 and Message: Not Found"));
    EXPECT_FALSE(mgr->webSocket->isOpen());
}

TEST_F(WSMgrTest, NothingRunsAfterTheConsoleIsDestroyed) {
    WSMgr* mgr = Connected();
    mgr->Send("in flight");
    // Removes the "connected" line, so that whatever is logged from here on counts as a failure.
    h.log().Clear();
    engine::GameObject::DestroyImmediate(mgr->gameObject());
    // Leaves the echo time to arrive after its console has gone; it must not reach a callback.
    h.StepSeconds(0.2);
    EXPECT_EQ(h.log().Texts(), std::vector<std::string>());
}

}  // namespace

namespace {

// wss:// against a TLS echo server whose certificate the test makes: the server is checked
// against the CA file given (else the system's certificates) and the URL's host.
TEST(WSMgrTls, TheServerIsVerifiedBeforeAnythingIsSent) {
    Harness h;
    // Each directory holds a certificate and its key. The first is valid for the loopback address
    // in the URL, the second only for elsewhere.example.
    testing_support::TempDir right, wrongName;
    ASSERT_TRUE(testing_support::WriteSelfSignedCertificate(right.path()));
    ASSERT_TRUE(testing_support::WriteSelfSignedCertificate(wrongName.path(), "DNS:elsewhere.example"));
    struct Case {
        std::string name;
        // A reference, so the directories have to outlive the table.
        const testing_support::TempDir& served;
        std::string caFile;  // "" for the system's certificates
        std::string problem;  // the start of the warning; "" when it connects
    };
    const std::string missing = (right / "missing.pem").string();
    const std::vector<Case> cases = {
        {"trusted", right, (right / "cert.pem").string(), ""},
        {"the system's store does not know it", right, "", "certificate verify failed"},
        {"issued to another name", wrongName, (wrongName / "cert.pem").string(), "certificate verify failed"},
        {"the CA file is missing", right, missing, "the CA file " + missing + " cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, since the certificate is handed over when it starts.
        ws_echo::EchoServer server;
        std::string error;
        ASSERT_TRUE(server.StartTls(0, (c.served / "cert.pem").string(), (c.served / "key.pem").string(), error)) << error;
        h.log().Clear();
        WebSocketClient client(server.Url("/web1/ws"), c.caFile);
        ASSERT_EQ(client.url().rfind("wss://", 0), 0u);
        std::vector<std::string> got;
        std::string failure;
        // The handlers are set before Connect so that no event is missed. The message is sent only
        // once the connection is open, so in the failing cases `got` has to stay empty.
        client.OnOpen = [&] { client.Send("secret"); };
        client.OnMessage = [&](const std::string& text) { got.push_back(text); };
        // An error without text becomes "?", because the wait below takes an empty `failure` to
        // mean that nothing has happened yet.
        client.OnError = [&](const WebSocketClient::Error& e) { failure = e.message.empty() ? "?" : e.message; };
        client.Connect();
        ASSERT_TRUE(h.RunUntilReal([&] { return !got.empty() || !failure.empty(); }, 10.0));
        if (c.problem.empty()) {
            EXPECT_EQ(got, std::vector<std::string>{"secret"});
            EXPECT_EQ(failure, "");
            client.Close();
            ASSERT_TRUE(h.RunUntilReal([&] { return client.state() == WebSocketClient::State::Closed; }, 10.0));
            // A connection that opens and closes normally leaves no warning or error behind.
            for (const auto& line : h.log().Lines()) EXPECT_EQ(line.type, engine::LogType::Info) << line.text;
        } else {
            EXPECT_TRUE(got.empty());
            EXPECT_NE(failure.find(c.problem), std::string::npos) << failure;
            // The logged warning names the URL and then starts with the same problem that the
            // error handler received.
            EXPECT_TRUE(h.log().ContainsPrefix("WebSocket " + server.Url("/web1/ws") + ": " + c.problem));
        }
        // Waits until the server has let go of the connection before client and server are
        // destroyed at the end of the case.
        ASSERT_TRUE(h.RunUntilReal([&] { return server.openConnections() == 0; }, 10.0));
    }
}

}  // namespace

/*
 * Runs the request routines of the manager against two loopback servers and compares both what the
 * server received and what was logged. SetUp starts the servers, points the shared settings at
 * them and creates the component; TearDown puts the settings back. Run then drives one routine to
 * its end and returns its log lines. The handlers run on server threads, so what they share with
 * the test is guarded by a mutex or atomic. The last test needs no server and only loads settings.
 */
#include "services/net/net_mgr.h"
#include "services/net/net_log.h"

#include <gtest/gtest.h>

#include <mutex>

#include "engine/web.h"
#include "services/net/net_settings.h"
#include "support/harness.h"
#include "support/http_server.h"

namespace {

using engine::LogType;
using testing_support::Harness;
using testing_support::HttpServer;
using Line = std::pair<LogType, std::string>;

// What a server saw of the last request.
struct Seen {
    // Taken by the server thread in Record and by the test when it reads the fields.
    std::mutex mutex;
    std::string method, target, contentType, authKey, body;
    bool hadAuthKey = false;

    void Record(const httplib::Request& req) {
        std::lock_guard lock(mutex);
        method = req.method;
        // The target keeps the query, as in "/gameInit?uid=7", which req.path leaves out.
        target = req.target;
        contentType = req.get_header_value("Content-Type");
        // Asked separately, since the value of an absent header reads as "" just like that of an
        // empty one.
        hadAuthKey = req.has_header("authKey");
        authKey = req.get_header_value("authKey");
        body = req.body;
    }
};

// The public site over HTTPS and the test game server over HTTP, both on loopback; each answers
// with a body naming the route, or with 404 while `missing` is set.
class NetMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both servers share this handler, so `seen` holds the latest request no matter which of
        // them got it.
        auto answer = [this](const httplib::Request& req, httplib::Response& res) {
            seen.Record(req);
            if (missing) {
                res.status = 404;
                res.set_content("no such page", "text/plain");
            } else {
                res.set_content("answer to " + req.method + " " + req.path, "text/plain");
            }
        };
        for (HttpServer* s : {&site, &game}) {
            s->routes().Get(".*", answer);
            s->routes().Post(".*", answer);
            ASSERT_TRUE(s->Start());
        }
        // Lets the client accept the certificate of the test's own HTTPS server.
        engine::WebRequest::settings().caFile = site.certificateFile();
        // NetConfig hands out one shared object, so the old values are kept for TearDown.
        saved = services::NetConfig();
        // Filled by position: the order has to follow the fields of NetSettings.
        services::NetConfig() = {site.Url("/"), game.Url(""), "key-under-test", "tester", "246810"};
        mgr = engine::GameObject::Create("NetMgr")->AddComponent<services::NetMgr>();
    }
    void TearDown() override {
        services::NetConfig() = saved;
        engine::WebRequest::settings().caFile.clear();
    }

    // Runs one routine to its end; the lines it logged.
    std::vector<Line> Run(engine::Routine routine) {
        // Cleared first, so that the lines returned belong to this routine alone.
        h.log().Clear();
        engine::RoutineHandle handle = mgr->StartCoroutine(std::move(routine));
        // The routine advances only while the harness runs frames. On a timeout the test is marked
        // as failed, but the lines so far are still returned.
        EXPECT_TRUE(h.RunUntilReal([&] { return !handle.IsRunning(); }));
        std::vector<Line> lines;
        for (const auto& l : h.log().Lines()) lines.emplace_back(l.type, l.text);
        return lines;
    }

    using Start = std::function<engine::Routine()>;
    // Gives functions that make a routine, not routines, because Run consumes the one it is given.
    std::vector<Start> Older() {
        return {[this] { return mgr->WWWGet(); }, [this] { return mgr->WWWPost(); }};
    }
    Start Current() {
        return [this] { return mgr->GetRequest(); };
    }

    Harness h;
    HttpServer site{HttpServer::Tls{}};
    HttpServer game;
    Seen seen;
    // Set by the test while a server thread may be reading it.
    std::atomic<bool> missing{false};
    services::NetSettings saved;
    services::NetMgr* mgr = nullptr;
};

TEST_F(NetMgrTest, EachRoutineSendsItsRequestAndLogsTheAnswer) {
    const std::string login = R"({"Name":"tester","Password":"246810"})";
    struct Case {
        const char* name;
        std::function<engine::Routine()> start;
        std::string method, target, contentType, body;
        bool authKey;
    };
    const std::string formUrl = game.Url("/form");
    // The key goes out with the two requests for "/" and with none of the others; the form post
    // goes to the URL it is handed.
    const std::vector<Case> cases = {
        {"GetRequest", [&] { return mgr->GetRequest(); }, "GET", "/", "application/json", "", true},
        {"PostRequest()", [&] { return mgr->PostRequest(); }, "POST", "/", "application/json", login, true},
        {"PostRequest(url)", [&] { return mgr->PostRequest(formUrl); }, "POST", "/form",
         "application/x-www-form-urlencoded", "name=posttest", false},
        {"WWWGet", [&] { return mgr->WWWGet(); }, "GET", "/gameInit?uid=7", "", "", false},
        {"WWWPost", [&] { return mgr->WWWPost(); }, "POST", "/login", "application/json", login, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = Run(c.start());
        // The answer is built from the path without the query, so "/gameInit?uid=7" is answered
        // with "/gameInit".
        std::string path = c.target.substr(0, c.target.find('?'));
        EXPECT_EQ(lines, (std::vector<Line>{{LogType::Info, "answer to " + c.method + " " + path}}));
        // Locked only after Run has returned; the handler needs the same mutex to answer, so
        // holding it earlier would block the request.
        std::lock_guard lock(seen.mutex);
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.target, c.target);
        EXPECT_EQ(seen.contentType, c.contentType);
        EXPECT_EQ(seen.body, c.body);
        EXPECT_EQ(seen.hadAuthKey, c.authKey);
        if (c.authKey) {
            EXPECT_EQ(seen.authKey, "key-under-test");
        }
    }
}

TEST_F(NetMgrTest, AMegabyteAnswerIsLoggedCutWithItsSize) {
    // Needs a server of its own, as the routes of the fixture give only short answers.
    HttpServer big;
    big.routes().Post("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(1 << 20, 'x'), "text/plain");
    });
    ASSERT_TRUE(big.Start());
    auto lines = Run(mgr->PostRequest(big.Url("/big")));
    EXPECT_EQ(lines, (std::vector<Line>{{LogType::Info, std::string(services::kLoggedNetworkBytes, 'x') + "... (1048576 bytes)"}}));
}

TEST_F(NetMgrTest, AnHttpErrorIsOneErrorLineWithoutTheBody) {
    missing = true;
    // Comparing the whole list proves that the body "no such page" appears in no line.
    const std::vector<std::pair<const char*, std::function<engine::Routine()>>> current = {
        {"GetRequest", [&] { return mgr->GetRequest(); }},
        {"PostRequest()", [&] { return mgr->PostRequest(); }},
        {"PostRequest(url)", [&] { return mgr->PostRequest(game.Url("/form")); }},
    };
    for (const auto& [name, start] : current) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Run(start()), (std::vector<Line>{{LogType::Error, "HTTP 404 Not Found"}}));
    }
    // The older downloader reports its error text as a plain line.
    EXPECT_EQ(Run(mgr->WWWGet()), (std::vector<Line>{{LogType::Info, "HTTP 404 Not Found"}}));
}

TEST_F(NetMgrTest, ADownServerIsAPlainLineForTheOlderDownloaderAndAnErrorLineOtherwise) {
    testing_support::DeadPort dead;
    // Replaces the addresses set by SetUp, so these requests find no listening server. TearDown
    // restores the settings.
    services::NetConfig().gameServer = dead.Url("");
    services::NetConfig().publicSite = dead.Url("/");
    for (auto start : Older()) {
        auto lines = Run(start());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].first, LogType::Info);
        // Only checked for being there, since the wording of a connection error is not fixed here.
        EXPECT_FALSE(lines[0].second.empty());
    }
    auto lines = Run(mgr->GetRequest());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, LogType::Error);
}

TEST_F(NetMgrTest, CredentialsNeverReachTheLog) {
    std::vector<std::string> logged;
    for (bool fails : {false, true}) {
        missing = fails;
        // The functions are copied into the list, so they outlive the temporary vectors that Older
        // returns.
        for (auto start : {Older()[0], Older()[1], Current()}) {
            Run(start());
            for (const std::string& t : h.log().Texts()) logged.push_back(t);
        }
    }
    // Three routines, each once with success and once with a 404, give six lines. Without this
    // check, a routine that logged nothing would pass the search below unnoticed.
    ASSERT_EQ(logged.size(), 6u);
    for (const std::string& t : logged) {
        EXPECT_EQ(t.find("key-under-test"), std::string::npos) << t;
        EXPECT_EQ(t.find("246810"), std::string::npos) << t;
    }
}

// Load is called twice, first without and then with the two variables set, so the second result
// shows what they override.
TEST(NetSettings, TheEnvironmentGivesTheCredentialsOverTheFile) {
    Harness h;
    services::NetSettings file = services::NetSettings::Load();
    EXPECT_EQ(file.gameServer, "http://127.0.0.1:9997");
    EXPECT_FALSE(file.authKey.empty());
    setenv("QUIZBOLT_AUTH_KEY", "from-env", 1);
    setenv("QUIZBOLT_TEST_PASSWORD", "975310", 1);
    services::NetSettings env = services::NetSettings::Load();
    // The environment belongs to the whole process. The variables are removed before the checks,
    // so that later tests do not see them.
    unsetenv("QUIZBOLT_AUTH_KEY");
    unsetenv("QUIZBOLT_TEST_PASSWORD");
    EXPECT_EQ(env.authKey, "from-env");
    EXPECT_EQ(env.testPassword, "975310");
    // A value without a variable set for it still comes from the file.
    EXPECT_EQ(env.publicSite, file.publicSite);
}

}  // namespace

/*
 * Sends single HTTP test requests from coroutines and logs what comes back. Each routine builds
 * its request from NetConfig(), suspends until the exchange ends, then logs the outcome. Answers
 * pass through LogBody, which shortens and escapes them.
 */
#include "services/net/net_mgr.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>

#include "engine/log.h"
#include "engine/web.h"
#include "services/net/net_log.h"
#include "services/net/net_settings.h"

namespace services {
namespace {

using engine::Log;
using engine::WebRequest;
using engine::WebResult;

constexpr const char* kJson = "application/json";

void LogBody(const std::string& body) { Log::Info(CutForLog(body)); }

void AddAuthHeaders(WebRequest& request) {
    request.SetHeader("Content-Type", kJson);
    request.SetHeader("authKey", NetConfig().authKey);
}

// Only the two error results are logged as errors; with any other result the body is logged.
void LogOutcome(const WebRequest& request) {
    bool failed = request.result() == WebResult::ProtocolError || request.result() == WebResult::ConnectionError;
    if (failed) Log::Error(request.error());
    else LogBody(request.text());
}

}  // namespace

std::string NetMgr::LoginBody() {
    nlohmann::ordered_json login;
    login["Name"] = NetConfig().testUser;
    login["Password"] = NetConfig().testPassword;
    // The indent of -1 puts everything on one line. With the replace handler, invalid UTF-8 in a
    // setting becomes U+FFFD; the default handler would throw.
    return login.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void NetMgr::QuestTest() { StartCoroutine(GetRequest()); }

engine::Routine NetMgr::GetRequest() {
    auto request = WebRequest::Get(NetConfig().publicSite);
    AddAuthHeaders(*request);
    co_await request->Send();
    LogOutcome(*request);
}

engine::Routine NetMgr::PostRequest() {
    auto request = WebRequest::PostRaw(NetConfig().publicSite, LoginBody(), kJson);
    AddAuthHeaders(*request);
    co_await request->Send();
    LogOutcome(*request);
}

// The url is taken by value, so the coroutine frame keeps its own copy should the caller's string
// be gone when the body runs.
engine::Routine NetMgr::PostRequest(std::string url) {
    auto request = WebRequest::PostForm(url, {{"name", "posttest"}});
    co_await request->Send();
    // Success is judged by an empty error text here, not by result().
    if (request->error().empty()) LogBody(request->text());
    else Log::Error(request->error());
}

engine::Routine NetMgr::WWWGet() {
    engine::WWW www(NetConfig().gameServer + "/gameInit?uid=7");
    co_await www;
    // An error also goes out as an info line here, cut and escaped like an answer.
    LogBody(www.error().empty() ? www.text() : www.error());
}

engine::Routine NetMgr::WWWPost() {
    engine::WWW www(NetConfig().gameServer + "/login", LoginBody(), {{"Content-Type", kJson}});
    co_await www;
    LogBody(www.error().empty() ? www.text() : www.error());
}

}  // namespace services

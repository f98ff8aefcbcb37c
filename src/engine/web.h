#pragma once
// Web requests over libcurl's multi interface, polled once per frame on the main thread.
// http, https, file:// URLs and bare absolute paths (read from disk).
//
//   auto req = WebRequest::Get(url);
//   co_await req->Send();
//   if (req->result() == WebResult::Success) use(req->text());
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine.h"

namespace engine {

class AssetBundle;

enum class WebResult { InProgress, Success, ConnectionError, ProtocolError };

struct WebSettings {
    long connectTimeoutSeconds = 10;
    long stallSeconds = 30;                        // no byte for this long: connection error
    std::size_t maxResponseBytes = 512u << 20;     // larger answers fail as connection errors
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static std::shared_ptr<WebRequest> Get(const std::string& url);
    // The answer is read as a resource bundle when done.
    static std::shared_ptr<WebRequest> GetAssetBundle(const std::string& url);
    static std::shared_ptr<WebRequest> PostForm(const std::string& url, const std::map<std::string, std::string>& form);
    static std::shared_ptr<WebRequest> PostRaw(const std::string& url, std::string body,
                                               const std::string& contentType);
    ~WebRequest();

    void SetHeader(const std::string& name, const std::string& value);
    // Starts the request (once) and returns the wait a routine awaits.
    Wait Send();

    const std::string& url() const { return url_; }
    bool isDone() const { return result_ != WebResult::InProgress; }
    WebResult result() const { return result_; }
    long responseCode() const { return code_; }
    const std::string& error() const { return error_; }
    const std::string& text() const { return body_; }
    std::vector<unsigned char> bytes() const { return {body_.begin(), body_.end()}; }
    float downloadProgress() const;
    std::size_t downloadedBytes() const { return body_.size(); }
    // For GetAssetBundle: the bundle, empty when the answer is not one.
    std::shared_ptr<AssetBundle> assetBundle();
    void Abort();

    // Called by the front end's frame hook; runs transfers and completes finished ones.
    static void PollAll();
    static WebSettings& settings();
    static std::size_t activeCount();

private:
    friend struct WebTransfer;
    WebRequest() = default;
    void Start();
    void Complete(WebResult result, long code, std::string error);

    std::string url_;
    std::string method_ = "GET";
    std::string requestBody_;
    std::map<std::string, std::string> headers_;
    bool wantsBundle_ = false;
    bool started_ = false;
    WebResult result_ = WebResult::InProgress;
    long code_ = 0;
    std::string error_;
    std::string body_;
    double expected_ = 0;
    std::shared_ptr<AssetBundle> bundle_;
    bool bundleRead_ = false;
    void* easy_ = nullptr;
};

}  // namespace engine

#pragma once
// Web requests over libcurl's multi interface, polled once per frame on the main thread.
//
//   auto req = WebRequest::Get(url);
//   co_await req->Send();
//   if (req->result() == WebResult::Success) use(req->text());
//
// URLs: http and https go to the network (redirects are followed within http and https only).
// "file://" URLs and bare absolute paths are read from disk by the first poll after Send; the
// path is taken literally (no percent-decoding), extra leading slashes ("file:////data/x") and
// the host "localhost" are accepted. A missing or unreadable file is a connection error; a
// file read succeeds with code 200; only GET reads files.
//
// Completion is seen by PollAll at the start of a frame; a routine awaiting Send resumes in
// that frame's routine step, never inside Send itself. Answers with an HTTP status of 400 or
// more are protocol errors ("HTTP 404 Not Found"); their body stays readable.
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content_limits.h"
#include "engine/routine.h"

namespace engine {

class AssetBundle;
struct WebPoller;

enum class WebResult { InProgress, Success, ConnectionError, ProtocolError };

struct WebSettings {
    long connectTimeoutSeconds = 10;
    long stallSeconds = 30;                     // no byte for this long: connection error
    // Once the answer has begun, fewer than minBytesPerSecond * rateWindowSeconds bytes in a
    // window of rateWindowSeconds fail it as a connection error: a trickle cannot hold a boot.
    std::size_t minBytesPerSecond = 1024;
    long rateWindowSeconds = 10;
    std::size_t maxResponseBytes = 512u << 20;  // larger answers fail as connection errors
    // Connections to one server, each kept alive for the next request; requests past them wait
    // in curl's queue and go out the moment a connection frees. Over HTTP/2 (offered by an
    // https server) requests share connections.
    long connectionsPerHost = 16;
    long connections() const { return connectionsPerHost > 0 ? connectionsPerHost : 1; }  // at least one
    std::string caFile;                         // certificates (PEM) trusted instead of the system's
    std::size_t bundleCacheBytes = limits::kBundleCacheBytes;  // the versioned bundle cache on disk
};

// Form fields in the order they are sent.
using WebForm = std::vector<std::pair<std::string, std::string>>;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static std::shared_ptr<WebRequest> Get(const std::string& url);
    // The answer is read as a resource bundle when it arrives (see assetBundle()).
    static std::shared_ptr<WebRequest> GetAssetBundle(const std::string& url);
    // URL-encoded ("application/x-www-form-urlencoded").
    static std::shared_ptr<WebRequest> PostForm(const std::string& url, const WebForm& form);
    static std::shared_ptr<WebRequest> PostRaw(const std::string& url, std::string body,
                                               const std::string& contentType);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Before Send; a later value for the same name replaces the earlier one.
    void SetHeader(const std::string& name, const std::string& value);
    // Before Send: the answer's bytes go to sink as they arrive instead of into text(), so a
    // large download is never held in memory. A sink answering false ends the request as a
    // connection error (the sink says why).
    using BodySink = std::function<bool(const char* data, std::size_t size)>;
    void StreamTo(BodySink sink);
    // Starts the request (once) and returns the wait a routine awaits.
    Wait Send();

    const std::string& url() const { return url_; }
    bool isDone() const { return result_ != WebResult::InProgress; }
    WebResult result() const { return result_; }
    long responseCode() const { return code_; }
    // While the answer arrives and after: the status of its status line (206 for a range), and
    // a header by name (any case; "" when absent).
    long responseStatus() const { return status_; }
    std::string responseHeader(const std::string& name) const;
    const std::string& error() const { return error_; }
    const std::string& text() const { return body_; }
    std::vector<unsigned char> bytes() const { return {body_.begin(), body_.end()}; }
    // 0 to 1; 0 while the size of the answer is unknown, 1 when done.
    float downloadProgress() const;
    std::size_t downloadedBytes() const { return received_; }
    // The answer as a bundle after a success; empty (and an error line, once) when it is not one.
    // The scenes of a bundle that holds some can then be loaded (SceneManager::AddSceneBundle).
    std::shared_ptr<AssetBundle> assetBundle();
    // Ends a running request as a connection error "aborted".
    void Abort();
    // Holds the answer's bytes back (the sink may call it for the bytes after the ones it was
    // given), so a sink whose writer falls behind lets the server wait instead of memory grow;
    // Resume lets them flow again, maybe at once into the sink. While held, the stall and rate
    // limits do not count.
    void Pause();
    void Resume();
    bool paused() const { return paused_; }
    // Runs once on the main thread when the request completes (inside PollAll, or at once
    // when it already has).
    void OnComplete(std::function<void(WebRequest&)> callback);

    // Called once per frame by the World; runs transfers without waiting and completes
    // finished ones.
    static void PollAll();
    // The running world's settings; each world starts from the defaults.
    static WebSettings& settings();
    // Requests sent and not yet done.
    static std::size_t activeCount();
    // For a loop with no display to pace it: sleeps until a network transfer can move (data,
    // a connection, one of curl's timers), the world's file worker has a completion to hand
    // back, or milliseconds have passed. Returns at once when neither the network nor the file
    // worker has work, or a file read waits for the next poll.
    static void WaitForActivity(int milliseconds);
    // For a loop waiting for its next frame: spends seconds moving the network's bytes (answers
    // reach their sinks, a connection goes on to its next request) and sleeps the rest. Nothing
    // completes here: completions stay for the next PollAll.
    static void MoveTransfers(double seconds);

private:
    struct Transfer;
    friend struct WebPoller;
    WebRequest() = default;
    static std::shared_ptr<WebRequest> Make(const std::string& url, std::string method);
    void Start();
    void ReadFile(const std::string& path);
    void ContinueReading();  // the next chunks of a file read, until held back or done
    // Takes bytes of the answer; false when they cannot be kept (too large, or the sink refused).
    bool Receive(const char* data, std::size_t size);
    void Finish(int curlCode);
    void Detach();  // lets go of the curl handle
    void Complete(WebResult result, long code, std::string error);

    std::string url_;
    std::string method_;
    std::string requestBody_;
    std::map<std::string, std::string> headers_;
    bool wantsBundle_ = false;
    bool started_ = false;
    WebResult result_ = WebResult::InProgress;
    long code_ = 0;
    std::string error_;
    std::string body_;
    std::size_t received_ = 0;
    BodySink sink_;
    std::shared_ptr<AssetBundle> bundle_;
    bool bundleRead_ = false;
    std::string readFrom_;  // the file a file URL was read from
    std::unique_ptr<std::ifstream> reading_;  // a file read held back by Pause
    bool paused_ = false;
    long status_ = 0;
    std::map<std::string, std::string> responseHeaders_;  // lower-case names, of the last answer
    std::function<void(WebRequest&)> onComplete_;
    std::unique_ptr<Transfer> transfer_;  // the curl handle while on the network
    WebPoller* poller_ = nullptr;         // the world's, while on the network
};

// The older downloader: starts when constructed; awaited with `co_await www`.
//   WWW www(url);
//   co_await www;
//   if (www.error().empty()) use(www.text());
class WWW {
public:
    explicit WWW(const std::string& url);
    WWW(const std::string& url, const WebForm& form);
    WWW(const std::string& url, std::string body, const std::map<std::string, std::string>& headers);
    // A bundle through the versioned cache in the persistent folder: a cached copy of this URL
    // with this version is read from disk (its digest checked), anything else is downloaded,
    // streamed to disk and, when it is a bundle, replaces the cached copies of the URL. The file
    // work runs on the world's file worker; text() and bytes() stay empty (the answer went to
    // disk), assetBundle() holds the bundle.
    static std::unique_ptr<WWW> LoadFromCacheOrDownload(const std::string& url, int version);
    ~WWW();
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const;
    // Empty until done, and after a success; the request's error text otherwise.
    const std::string& error() const;
    const std::string& text() const;
    std::vector<unsigned char> bytes() const;
    std::size_t bytesDownloaded() const;
    float progress() const;
    std::shared_ptr<AssetBundle> assetBundle();
    // Aborts a running download; the results read as empty afterwards.
    void Dispose();

    operator Wait() const;

    struct CacheLoad;

private:
    WWW(std::string url, std::shared_ptr<WebRequest> request);
    WWW(std::string url, std::shared_ptr<CacheLoad> load);
    std::string url_;
    std::shared_ptr<WebRequest> request_;  // empty after Dispose
    std::shared_ptr<CacheLoad> cache_;     // for a load through the bundle cache
};

// The versioned bundle cache: "<persistent folder>/BundleCache", one file per URL and version,
// named by a digest of the URL, the version and the SHA-256 of its bytes.
class Caching {
public:
    // True once the persistent folder is known.
    static bool ready();
    static std::string folder();
    static bool IsVersionCached(const std::string& url, int version);
    // Removes every cached bundle; false when something could not be removed.
    static bool ClearCache();
};

}  // namespace engine
